#include "ui_driver.h"

#include <commctrl.h>

#include <vector>

namespace camdrop::test {

// The condition is tested before the clock, so one that already holds succeeds even with a zero
// timeout. The clock is read only between drains of the queue, so a handler that blocks can
// overrun it.
bool PumpUntil(HWND dialog, const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeout.count());
  while (!done()) {
    if (GetTickCount64() > end) return false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Taking the quit message consumed it, so it is posted again for TakeQuitMessage or an outer
      // loop. Without the break, the inner loop would fetch the new one over and over.
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      // A message that IsDialogMessage handles has already been dispatched; sending it on again
      // would process it twice.
      if (!IsDialogMessageA(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    // Wakes on input or after 10 ms, so a condition changed by another thread is noticed even when
    // no message comes.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// The filter leaves other messages queued. A quit left behind would end the next message loop on
// this thread.
bool TakeQuitMessage() {
  MSG msg;
  return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

void Click(HWND dialog, int controlId) {
  SendMessageA(GetDlgItem(dialog, controlId), BM_CLICK, 0, 0);
}

std::string ControlText(HWND dialog, int controlId) {
  char text[4096] = {};
  GetDlgItemTextA(dialog, controlId, text, sizeof text);
  return text;
}

// The indeterminate state of a three-state box counts as not checked.
bool IsChecked(HWND dialog, int controlId) {
  return IsDlgButtonChecked(dialog, controlId) == BST_CHECKED;
}

bool IsEnabled(HWND dialog, int controlId) {
  return IsWindowEnabled(GetDlgItem(dialog, controlId)) != FALSE;
}

int ListRowCount(HWND dialog) {
  return static_cast<int>(SendDlgItemMessageA(dialog, 1002, LVM_GETITEMCOUNT, 0, 0));
}

// The list view has no message for its column count, so its header control is asked.
int ListColumnCount(HWND dialog) {
  HWND header = reinterpret_cast<HWND>(SendDlgItemMessageA(dialog, 1002, LVM_GETHEADER, 0, 0));
  return static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
}

// Column 0 is the item's own text, higher ones its subitems; text beyond 2047 characters is cut.
std::string ListCell(HWND dialog, int row, int column) {
  char text[2048] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendDlgItemMessageA(dialog, 1002, LVM_GETITEMTEXTA, static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(&item));
  return text;
}

namespace {

// A window's text without waiting on its thread for long: GetWindowText sends WM_GETTEXT to
// windows of this process, which would hang while their thread waits for this one.
std::string TextOf(HWND window) {
  char text[2048] = {};
  DWORD_PTR copied = 0;
  // A window that does not answer within 100 ms gives an empty text, so a busy box fails the
  // caption match and is tried again on the next poll.
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, 100, &copied);
  return text;
}

struct BoxSearch {
  const std::string* caption;
  HWND found = nullptr;
};

// The text is compared last, so WM_GETTEXT goes only to visible dialogs of this process. Returning
// FALSE ends the enumeration at the first match.
BOOL CALLBACK FindBox(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<BoxSearch*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  if (process == GetCurrentProcessId() && std::string(className) == "#32770" &&
      IsWindowVisible(window) && TextOf(window) == *search->caption) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

struct ChildTexts {
  const char* className;
  std::string texts;
};

// The texts of a window's controls of one class, one a line.
BOOL CALLBACK AddChildText(HWND child, LPARAM data) {
  auto* found = reinterpret_cast<ChildTexts*>(data);
  char className[64] = {};
  GetClassNameA(child, className, sizeof className);
  if (std::string(className) == found->className) {
    const std::string text = TextOf(child);
    if (!text.empty()) found->texts += text + "\n";
  }
  return TRUE;
}

std::string ChildTextsOf(HWND window, const char* className) {
  ChildTexts found{className, {}};
  EnumChildWindows(window, AddChildText, reinterpret_cast<LPARAM>(&found));
  return found.texts;
}

// A message box's text is its static control 0xFFFF; a task dialog has none of that id and
// shows its text in static controls of its own (Wine's; Windows' draws it itself).
std::string BoxText(HWND box) {
  if (HWND text = GetDlgItem(box, 0xFFFF)) return TextOf(text);
  return ChildTextsOf(box, "Static");
}

}  // namespace

BoxAnswerer::BoxAnswerer(std::string caption, int button)
    : caption_(std::move(caption)), button_(button) {
  thread_ = std::thread([this] {
    while (!stop_) {
      BoxSearch search{&caption_};
      EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
      if (search.found != nullptr) {
        text_ = BoxText(search.found);
        buttons_ = ChildTextsOf(search.found, "Button");
        answered_ = true;
        // A box found while it is still being set up may miss the first click.
        while (IsWindow(search.found) && !stop_) {
          if (button_ == kEscape) {
            // The key as the box's own message loop gets it.
            PostMessageA(search.found, WM_KEYDOWN, VK_ESCAPE, 0);
            PostMessageA(search.found, WM_KEYUP, VK_ESCAPE, 0);
          } else {
            PostMessageA(search.found, WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(search.found, button_)));
          }
          Sleep(100);
        }
        return;
      }
      Sleep(20);
    }
  });
}

// Ends the polling even if no box ever appeared. The join is required: destroying a joinable
// std::thread terminates the program.
BoxAnswerer::~BoxAnswerer() {
  stop_ = true;
  thread_.join();
}

}  // namespace camdrop::test
