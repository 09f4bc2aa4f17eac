/*
 * Carries out the window's calls as messages to the controls of one dialog. Most methods wrap
 * their work in a lambda for OnUiThread, which runs it in place on the user-interface thread or
 * sends it to the dialog and blocks until it has run; the lambdas can therefore capture locals by
 * reference and fill in results. Post instead queues a heap copy and returns at once. Until Attach
 * has set dialog_, OnUiThread runs calls on the calling thread and Post drops them.
 */
#include "win32/win32_window.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <vector>

#include "app/control_ids.h"
#include "platform/paths.h"
#include "win32/folder_picker.h"
#include "win32/list_checks.h"
#include "win32/message_box.h"
#include "win32/message_wait.h"
#include "win32/question_box.h"
#include "win32/row_activation.h"
#include "win32/row_pictures.h"
#include "win32/scan_window.h"
#include "win32/tooltip.h"
#include "win32/yes_no_box.h"
#include "win32/dialog_layout.h"

namespace camdrop {

namespace {

constexpr int kTemplateBaseWidth = 6;  // MS Sans Serif 8 at 96 DPI

}  // namespace

int ScaledColumnWidth(HWND dialog, int widthPixels) {
  // The dialog's font grows with the window's DPI, and a stand-in for the template's font
  // (Wine's) can be wider at the same DPI: the base units follow both.
  RECT unit{0, 0, 4, 8};  // 4 horizontal dialog units: one average character
  if (MapDialogRect(dialog, &unit) && unit.right > 0) {
    // When 4 units map to 9 pixels, a width of 100 becomes 100 * 9 / 6 = 150.
    return MulDiv(widthPixels, unit.right, kTemplateBaseWidth);
  }
  return widthPixels;
}

Win32Window::Win32Window() : uiThread_(GetCurrentThreadId()) {}

// Defined here because the header only declares RowPictures, and unique_ptr needs the whole type
// to delete it. pictures_ is the last member, so it goes first, while the others still exist.
Win32Window::~Win32Window() = default;

// A caller on another thread must hold no lock that the user-interface thread may wait for, or the
// two block each other.
void Win32Window::OnUiThread(const std::function<void()>& call) {
  if (GetCurrentThreadId() == uiThread_ || dialog_ == nullptr) {
    call();
    return;
  }
  // An exception must not unwind through the window procedure and SendMessage, so it is caught on
  // the user-interface thread and thrown again on the caller's. `failure` and `guarded` can live
  // on this stack because SendMessage returns only after the handler.
  std::exception_ptr failure;
  std::function<void()> guarded = [&] {
    try {
      call();
    } catch (...) {
      failure = std::current_exception();
    }
  };
  SendMessageA(dialog_, kRunOnUiThread, 0, reinterpret_cast<LPARAM>(&guarded));
  if (failure) std::rethrow_exception(failure);
}

void Win32Window::SetCheck(int controlId, bool checked) {
  OnUiThread(
      [&] { SendDlgItemMessageA(dialog_, controlId, BM_SETCHECK, checked ? BST_CHECKED : 0, 0); });
}

bool Win32Window::IsChecked(int controlId) {
  bool checked = false;
  OnUiThread(
      [&] { checked = SendDlgItemMessageA(dialog_, controlId, BM_GETCHECK, 0, 0) == BST_CHECKED; });
  return checked;
}

void Win32Window::SetText(int controlId, const std::string& text) {
  OnUiThread([&] {
    SendDlgItemMessageA(dialog_, controlId, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  });
}

std::string Win32Window::GetText(int controlId) {
  std::string text;
  OnUiThread([&] {
    const LRESULT length = SendDlgItemMessageA(dialog_, controlId, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) return;
    // One more than the length, for the terminating null, which WM_GETTEXT counts in the buffer
    // size but not in its result: "abc" needs 4 bytes and returns 3. The text is cut to that
    // result because the length asked for beforehand may be an overestimate.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    const LRESULT got = SendDlgItemMessageA(dialog_, controlId, WM_GETTEXT, buffer.size(),
                                            reinterpret_cast<LPARAM>(buffer.data()));
    text.assign(buffer.data(), static_cast<std::size_t>(got > 0 ? got : 0));
  });
  return text;
}

void Win32Window::Enable(int controlId, bool enabled) {
  OnUiThread([&] { EnableWindow(GetDlgItem(dialog_, controlId), enabled ? TRUE : FALSE); });
}

void Win32Window::SetProgress(int percent) {
  OnUiThread([&] {
    SendDlgItemMessageA(dialog_, IDC_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
  });
}

void Win32Window::DeleteAllRows() {
  OnUiThread([&] { SendDlgItemMessageA(dialog_, IDC_FILE_LIST, LVM_DELETEALLITEMS, 0, 0); });
}

void Win32Window::InsertColumn(int column, const std::string& heading, int widthPixels) {
  OnUiThread([&] {
    LVCOLUMNA description{};
    description.mask = LVCF_TEXT | LVCF_WIDTH;
    // The structure serves for reading and writing alike, hence the non-const pointer; an
    // insertion only reads the text.
    description.pszText = const_cast<char*>(heading.c_str());
    description.cx = ScaledColumnWidth(dialog_, widthPixels);
    SendDlgItemMessageA(dialog_, IDC_FILE_LIST, LVM_INSERTCOLUMNA, static_cast<WPARAM>(column),
                        reinterpret_cast<LPARAM>(&description));
  });
}

void Win32Window::InsertRow(int row, const std::string& text) {
  OnUiThread([&] {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<char*>(text.c_str());
    SendDlgItemMessageA(dialog_, IDC_FILE_LIST, LVM_INSERTITEMA, 0,
                        reinterpret_cast<LPARAM>(&item));
  });
}

// The row must have been inserted before: LVM_SETITEMA changes an existing item and adds none.
void Win32Window::SetCell(int row, int column, const std::string& text) {
  OnUiThread([&] {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text.c_str());
    SendDlgItemMessageA(dialog_, IDC_FILE_LIST, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  });
}

void Win32Window::SetRowChecked(int row, bool checked) {
  OnUiThread([&] { SetRowCheck(GetDlgItem(dialog_, IDC_FILE_LIST), row, checked); });
}

bool Win32Window::IsRowChecked(int row) {
  bool checked = false;
  OnUiThread([&] { checked = RowCheck(GetDlgItem(dialog_, IDC_FILE_LIST), row); });
  return checked;
}

bool Win32Window::AskYesNo(const std::string& caption, const std::string& text) {
  bool yes = false;
  OnUiThread([&] { yes = AskYesNoBox(dialog_, text.c_str(), caption.c_str()); });
  return yes;
}

int Win32Window::AskChoice(const std::string& caption, const std::string& text,
                           const std::vector<std::string>& buttons, int escapeButton) {
  // Escape's answer stands unless the box gives another.
  int chosen = escapeButton;
  OnUiThread([&] { chosen = AskWithButtons(dialog_, caption, text, buttons, escapeButton); });
  return chosen;
}

void Win32Window::SetWindowSize(int width, int height) {
  OnUiThread([&] {
    // The size is the client area in dialog units, never below the template's; MapDialogRect turns
    // it into pixels.
    RECT client{0, 0, std::max(width, MAIN_DIALOG_WIDTH), std::max(height, MAIN_DIALOG_HEIGHT)};
    if (!MapDialogRect(dialog_, &client)) return;
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(dialog_, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrA(dialog_, GWL_EXSTYLE));
    AdjustWindowRectEx(&client, style, FALSE, exStyle);
    // Grown about its centre, so that it stays where DS_CENTER put it.
    RECT now{};
    GetWindowRect(dialog_, &now);
    // AdjustWindowRectEx moves left and top below zero to make room for the frame, so the full
    // size is the difference of the edges, not right and bottom alone.
    const int newWidth = client.right - client.left;
    const int newHeight = client.bottom - client.top;
    RECT work{};
    MONITORINFO monitor{sizeof monitor, {}, {}, 0};
    if (GetMonitorInfoA(MonitorFromWindow(dialog_, MONITOR_DEFAULTTONEAREST), &monitor)) {
      work = monitor.rcWork;
    }
    // A window from 100 to 500 that becomes 600 wide starts at (100 + 500 - 600) / 2 = 0.
    int x = (now.left + now.right - newWidth) / 2;
    int y = (now.top + now.bottom - newHeight) / 2;
    // The work area stays empty when the monitor can't be queried, and the position is then not
    // limited. The outer max wins for a window larger than the work area: 1200 wide in 0 to 1000
    // gives min(x, -200), then 0, which keeps the top left corner in view.
    if (work.right > work.left) {
      x = std::max(static_cast<int>(work.left),
                   std::min(x, static_cast<int>(work.right) - newWidth));
      y = std::max(static_cast<int>(work.top),
                   std::min(y, static_cast<int>(work.bottom) - newHeight));
    }
    SetWindowPos(dialog_, nullptr, x, y, newWidth, newHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  });
}

// The reverse of SetWindowSize: the client area in dialog units, or {0, 0} when no usable size can
// be told.
std::pair<int, int> Win32Window::WindowSize() {
  std::pair<int, int> size{0, 0};
  OnUiThread([&] {
    // A minimised or maximised window tells nothing of the size the user gave it.
    if (IsIconic(dialog_) || IsZoomed(dialog_)) return;
    const SIZE smallest = TemplateClientSize(dialog_);
    RECT client{};
    if (smallest.cx <= 0 || smallest.cy <= 0 || !GetClientRect(dialog_, &client)) return;
    // Scales by the template's own pixels and units: if 200 units take 400 pixels, a client 600
    // pixels wide gives 600 * 200 / 400 = 300. Anything at or below the template's size gives
    // exactly the template's units.
    auto units = [](long pixels, long templatePixels, int templateUnits) {
      if (pixels <= templatePixels) return templateUnits;
      return std::max(templateUnits, MulDiv(static_cast<int>(pixels), templateUnits,
                                            static_cast<int>(templatePixels)));
    };
    size = {units(client.right, smallest.cx, MAIN_DIALOG_WIDTH),
            units(client.bottom, smallest.cy, MAIN_DIALOG_HEIGHT)};
  });
  return size;
}

// Every kind of box is the same plain box here.
void Win32Window::ShowMessage(MessageKind kind, const std::string& caption,
                              const std::string& text) {
  // The copies' folder, which the job's controls kept as it was while it ran.
  const std::string folder = kind == MessageKind::JobDone ? GetText(IDC_DESTINATION) : "";
  OnUiThread([&] { ShowMessageBox(dialog_, kind, caption, text, folder); });
}

void Win32Window::AddTooltip(int controlId, const char* text) {
  // The namespace is needed: inside the class the plain name finds this method, not the free
  // function.
  OnUiThread([&] { camdrop::AddTooltip(GetDlgItem(dialog_, controlId), text); });
}

std::optional<std::string> Win32Window::BrowseForFolder(const std::string& initialFolder) {
  std::optional<std::string> chosen;
  OnUiThread([&] {
    std::vector<char> buffer(platform::kMaxWorkPath);
    // Any result but 1 leaves `chosen` without a value, which callers can tell from an empty path.
    if (camdrop::BrowseForFolder(dialog_, initialFolder.empty() ? nullptr : initialFolder.c_str(),
                                 buffer.data(), static_cast<int>(buffer.size())) == 1) {
      chosen = std::string(buffer.data());
    }
  });
  return chosen;
}

void Win32Window::RunScanWindow(const std::function<void()>& scan,
                                const std::atomic<int>& scanDone) {
  // The scan window's own message loop holds this thread until the scan is done. Before the dialog
  // exists, OnUiThread simply runs it in place.
  OnUiThread([&] { camdrop::RunScanWindow(scan, scanDone); });
}

void Win32Window::Quit() {
  // PostQuitMessage reaches only the calling thread's queue, so it has to run on the thread with
  // the main loop.
  OnUiThread([] { PostQuitMessage(0); });
}

// The call may run after the caller has returned, so it must not refer to the caller's locals. The
// posted message owns the heap copy; it is deleted here only when posting fails.
void Win32Window::Post(std::function<void()> call) {
  if (dialog_ == nullptr) return;
  auto* posted = new std::function<void()>(std::move(call));
  if (!PostMessageA(dialog_, kRunPosted, 0, reinterpret_cast<LPARAM>(posted))) delete posted;
}

void Win32Window::Focus(int controlId) {
  OnUiThread([&] {
    // WM_NEXTDLGCTL, unlike a bare SetFocus, also keeps the dialog's default button right; TRUE
    // says that wParam is a control's handle.
    SendMessageA(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog_, controlId)),
                 TRUE);
  });
}

void Win32Window::NotifyJobEnded(const std::string& summary) {
  OnUiThread([&] {
    if (!IsUserInWindow(dialog_)) balloon_.Show(dialog_, summary);
  });
}

void Win32Window::ShowRowPictures(const std::vector<RowPicture>& rows) {
  OnUiThread([&] {
    // Needed because OnUiThread also runs the call when there is no dialog. Making the object
    // inside the lambda keeps callers on several threads from making two.
    if (dialog_ == nullptr) return;
    if (!pictures_) pictures_ = std::make_unique<RowPictures>(*this);
    pictures_->Show(dialog_, rows);
  });
}

void Win32Window::StopRowPictures() {
  OnUiThread([&] {
    if (pictures_) pictures_->Stop();
  });
}

void Win32Window::OpenFile(const std::string& path, bool /*isImage*/) {
  OnUiThread([&] { OpenInDefaultProgram(dialog_, path); });
}

void Win32Window::ServeEvents(std::chrono::milliseconds duration) {
  if (GetCurrentThreadId() == uiThread_) {
    // A plain Sleep on this thread would hold up every thread waiting in OnUiThread; other threads
    // can just sleep.
    ServeSentMessages(duration);
  } else {
    Sleep(static_cast<DWORD>(duration.count()));
  }
}

}  // namespace camdrop
