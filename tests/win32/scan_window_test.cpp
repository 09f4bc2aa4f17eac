// The scan window's loop on its own: the sweep, a scan over before the window shows, and a
// quit request that arrives during the scan.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/control_ids.h"
#include "win32/scan_window.h"

namespace camdrop {
namespace {

HWND FindScanWindow(DWORD uiThread) {
  HWND found = nullptr;
  EnumThreadWindows(
      uiThread,
      [](HWND window, LPARAM data) -> BOOL {
        if (GetDlgItem(window, IDC_SCAN_PROGRESS) == nullptr) return TRUE;
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

TEST(ScanWindow, BarSweepsWhileTheScanRunsAndTheWindowGoesAfterwards) {
  const DWORD uiThread = GetCurrentThreadId();
  std::atomic<int> scanDone{0};
  HWND window = nullptr;
  std::vector<LRESULT> positions;
  RunScanWindow(
      [&] {
        window = FindScanWindow(uiThread);
        for (int i = 0; i < 6 && window != nullptr; ++i) {
          Sleep(150);
          // Served by the scan window's loop on the user-interface thread.
          positions.push_back(SendDlgItemMessageA(window, IDC_SCAN_PROGRESS, PBM_GETPOS, 0, 0));
        }
        scanDone = 1;
      },
      scanDone);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindow(window));
  ASSERT_EQ(positions.size(), 6u);
  EXPECT_GT(positions.back(), positions.front());
  for (LRESULT p : positions) {
    EXPECT_EQ(p % 2, 0) << p;
    EXPECT_LE(p, 100);
  }
}

TEST(ScanWindow, ReturnsWhenTheScanEndsBeforeTheWindowShows) {
  std::atomic<int> scanDone{0};
  RunScanWindow([&] { scanDone = 1; }, scanDone);
  EXPECT_EQ(scanDone, 1);  // clearing it is the caller's part
}

TEST(ScanWindow, QuitDuringTheScanIsPostedAgainAfterIt) {
  std::atomic<int> scanDone{0};
  std::atomic<bool> finished{false};
  PostQuitMessage(7);  // the loop takes this before the scan ends
  RunScanWindow(
      [&] {
        Sleep(500);
        finished = true;
        scanDone = 1;
      },
      scanDone);
  EXPECT_TRUE(finished);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace
}  // namespace camdrop
