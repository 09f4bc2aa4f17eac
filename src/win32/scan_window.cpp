#include "win32/scan_window.h"

#include <commctrl.h>

#include <optional>
#include <thread>

#include "app/control_ids.h"
#include "scan/scan_thread.h"
#include "win32/app_instance.h"

namespace camdrop {

namespace {

constexpr UINT_PTR kSweepTimer = 0;
constexpr UINT kSweepPeriodMs = 100;

struct ScanJob {
  const std::function<void()>& scan;
  std::thread thread;
};

// Without a thread the scan runs here; the loop then ends at its first message.
void StartScan(ScanJob& job) { job.thread = StartScanThread(job.scan); }

void OnTimer(HWND window) {
  if (SendDlgItemMessageA(window, IDC_SCAN_PROGRESS, PBM_GETPOS, 0, 0) == 100) {
    SendDlgItemMessageA(window, IDC_SCAN_PROGRESS, PBM_SETPOS, 0, 0);
  }
  SendDlgItemMessageA(window, IDC_SCAN_PROGRESS, PBM_DELTAPOS, 2, 0);
}

}  // namespace

INT_PTR CALLBACK ScanWindowProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: StartScan(*reinterpret_cast<ScanJob*>(lParam)); return TRUE;
    case WM_TIMER: OnTimer(window); return TRUE;
    case WM_DESTROY: return TRUE;
    default: return FALSE;
  }
}

void RunScanWindow(const std::function<void()>& scan, const std::atomic<int>& scanDone) {
  // The window holds a progress bar; its class must exist before the window does.
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&classes);

  ScanJob job{scan, {}};
  HWND window = CreateDialogParamA(appInstance, MAKEINTRESOURCEA(IDD_SCAN), nullptr, ScanWindowProc,
                                   reinterpret_cast<LPARAM>(&job));
  if (window == nullptr) {
    // No window to show: the scan still has to run, and the catalogue must be complete.
    StartScan(job);
  } else {
    SetTimer(window, kSweepTimer, kSweepPeriodMs, nullptr);
    ShowWindow(window, SW_SHOW);
  }

  std::optional<WPARAM> quit;
  MSG msg;
  while (window != nullptr && scanDone == 0) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == -1) break;
    if (got == 0) {
      // The main window was closed during a rescan: keep the request for the main loop and
      // go on until the scan has finished.
      quit = msg.wParam;
      continue;
    }
    if (!IsDialogMessageA(window, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // The scan thread writes nothing but the catalogue and the flag, so this wait is short
  // and needs no messages served.
  if (job.thread.joinable()) job.thread.join();

  if (window != nullptr) {
    KillTimer(window, kSweepTimer);
    DestroyWindow(window);
  }
  if (quit) PostQuitMessage(static_cast<int>(*quit));
}

}  // namespace camdrop
