// The job's end in a notification-area balloon, through the Window port of the real Win32
// window and the system's notification area: only when the user is in another window.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <memory>

#include "ui_driver.h"
#include "win32/job_balloon.h"
#include "win32/win32_window.h"

namespace camdrop {
namespace {

// Whether the notification area holds the main window's icon: only an icon that is there
// can be modified.
bool HasIcon(HWND window) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = kJobBalloonIconId;
  return Shell_NotifyIconW(NIM_MODIFY, &data) != 0;
}

HWND MakeWindow(const wchar_t* caption) {
  return CreateWindowExW(0, L"#32770", caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

TEST(JobBalloon, ShownOnlyWhileTheUserIsInAnotherWindowAndGoneWithTheWindow) {
  HWND main = MakeWindow(L"Camdrop 1.5");
  HWND other = MakeWindow(L"Another program");
  ASSERT_NE(main, nullptr);
  ASSERT_NE(other, nullptr);
  struct Case {
    HWND foreground;
    bool minimized;
    bool shown;
    const char* note;
  };
  const Case cases[] = {
      {main, false, false, "the user is in the window"},
      {other, false, true, "the user is in another program"},
      {main, true, true, "the window is minimized"},
  };
  for (const Case& c : cases) {
    auto window = std::make_unique<Win32Window>();
    window->Attach(main);
    ShowWindow(main, c.minimized ? SW_MINIMIZE : SW_RESTORE);
    SetForegroundWindow(c.foreground);
    test::PumpUntil(main, [&] { return GetForegroundWindow() == c.foreground || c.minimized; });
    ASSERT_EQ(IsUserInWindow(main), !c.shown) << c.note;
    window->NotifyJobEnded("14 files copied and verified");
    EXPECT_EQ(HasIcon(main), c.shown) << c.note;
    window.reset();
    EXPECT_FALSE(HasIcon(main)) << c.note << ": the icon stays after the window";
  }
  DestroyWindow(other);
  DestroyWindow(main);
}

}  // namespace
}  // namespace camdrop
