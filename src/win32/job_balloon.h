// The job's end told in a notification-area balloon, for a user who is working in another
// window when it comes; the icon goes again after a while, or when the window closes.
#pragma once

#include <windows.h>

#include <string>

namespace camdrop {

// The notification icon's id among the main window's icons.
inline constexpr UINT kJobBalloonIconId = 1;

// True when the user works in `window`: it, or a box it owns, is the foreground window, and
// it is not minimized.
bool IsUserInWindow(HWND window);

class JobBalloon {
 public:
  JobBalloon() = default;
  ~JobBalloon() { Remove(); }
  JobBalloon(const JobBalloon&) = delete;
  JobBalloon& operator=(const JobBalloon&) = delete;

  // Adds the program's icon to the notification area for `window` with a balloon titled
  // "Camdrop" that shows `summary`; an earlier one is replaced. False when the system has
  // no notification area to show it in.
  bool Show(HWND window, const std::string& summary);
  // Takes the icon, and with it the balloon, away again.
  void Remove();

 private:
  HWND window_ = nullptr;
};

}  // namespace camdrop
