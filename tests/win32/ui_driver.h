// Drives the real dialogs the way a user's clicks do, and reads back what they show.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace camdrop::test {

// Runs this thread's message loop (with the dialog keyboard handling of `dialog`) until
// `done` holds or `timeout` passes; false on timeout. A quit message is left queued.
bool PumpUntil(HWND dialog, const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

// True, and the quit message removed, when one is queued for this thread.
bool TakeQuitMessage();

// A button click (BM_CLICK), carried out before this returns.
void Click(HWND dialog, int controlId);

std::string ControlText(HWND dialog, int controlId);
bool IsChecked(HWND dialog, int controlId);
bool IsEnabled(HWND dialog, int controlId);
int ListRowCount(HWND dialog);
int ListColumnCount(HWND dialog);
std::string ListCell(HWND dialog, int row, int column);

// Waits on a thread of its own for a message box of this process with `caption`, notes
// its text and answers it by clicking `button` (IDOK, IDYES, IDNO), or by pressing Escape
// on it (kEscape).
class BoxAnswerer {
 public:
  static constexpr int kEscape = -1;

  BoxAnswerer(std::string caption, int button);
  ~BoxAnswerer();
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;

  bool answered() const { return answered_; }
  // The box's text; valid once answered().
  const std::string& text() const { return text_; }
  // The texts of its buttons, one a line; valid once answered().
  const std::string& buttons() const { return buttons_; }

 private:
  std::string caption_;
  int button_;
  std::string text_;
  std::string buttons_;
  std::atomic<bool> answered_{false};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace camdrop::test
