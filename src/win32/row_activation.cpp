/*
 * Turns a double-click or Enter in the file list into a row number, and opens a file through the
 * shell. EnterKey first claims Enter from the dialog manager, so that the list sees the key and
 * notifies its parent; ActivatedRow then reads that notification. OpenInDefaultProgram is a
 * separate step that takes a path, not a row, and reports its own failures.
 */
#include "win32/row_activation.h"

#include <objbase.h>
#include <shellapi.h>

#include <string>

#include "app/control_ids.h"
#include "platform/wide_text_win32.h"

namespace camdrop {

namespace {

// Differs from the id list_checks.cpp uses on its subclass; a subclass is known by its procedure
// and id together.
constexpr UINT_PTR kSubclassId = 2;

// Cuts after the last separator of either kind, so "E:\\a/b.mts" gives "b.mts"; a path with none
// comes back whole.
std::wstring FileNameOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The system's words for a Win32 error.
std::wstring SystemMessage(DWORD error) {
  wchar_t* words = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  std::wstring text = length > 0 ? std::wstring(words, length) : L"Error " + std::to_wstring(error);
  // FormatMessageW allocated the buffer, so it is freed here once the text is copied.
  if (words != nullptr) LocalFree(words);
  return text;
}

// The selected row Enter acts on: the focused one when it is selected, else the first.
int SelectedRow(HWND list) {
  // Both flags must hold for the same row, so a focused row that isn't selected is passed over.
  const int focused = static_cast<int>(
      SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED | LVNI_SELECTED));
  if (focused >= 0) return focused;
  return static_cast<int>(
      SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

LRESULT CALLBACK EnterKey(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR) {
  switch (message) {
    case WM_GETDLGCODE: {
      LRESULT code = DefSubclassProc(list, message, wParam, lParam);
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN &&
          SelectedRow(list) >= 0) {
        // Without this the dialog manager would press the default button on Enter. It is added
        // only for Enter's key-down with a row selected, so Tab, the arrows and an Enter with no
        // selection keep the list's usual answer.
        code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_CHAR:
      // Enter's character would start the list's search by name.
      if (wParam == '\r') return 0;
      break;
    case WM_NCDESTROY: RemoveWindowSubclass(list, EnterKey, kSubclassId); break;
    default: break;
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

}  // namespace

void LetListTakeEnter(HWND list) { SetWindowSubclass(list, EnterKey, kSubclassId, 0); }

int ActivatedRow(const NMHDR& notification) {
  if (notification.idFrom != IDC_FILE_LIST) return -1;
  HWND list = notification.hwndFrom;
  if (notification.code == NM_DBLCLK) {
    const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(notification);
    // A double-click on the empty part of the list carries no row.
    if (click.iItem < 0) return -1;
    // A quick second click on a check box is the user's, for the box.
    LVHITTESTINFO hit{};
    hit.pt = click.ptAction;
    // The notification names the row but not the part of it that was hit, so the list is asked
    // again with the same point.
    SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if ((hit.flags & LVHT_ONITEMSTATEICON) != 0) return -1;
    return click.iItem;
  }
  if (notification.code == LVN_KEYDOWN) {
    const auto& key = reinterpret_cast<const NMLVKEYDOWN&>(notification);
    if (key.wVKey == VK_RETURN) return SelectedRow(list);
  }
  return -1;
}

void OpenInDefaultProgram(HWND owner, const std::string& path) {
  // The handler the shell starts may be a COM one.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::wstring file = platform::WidePath(path);
  SHELLEXECUTEINFOW open{};
  open.cbSize = sizeof(open);
  // The shell's own box would offer nothing more than ours does.
  open.fMask = SEE_MASK_FLAG_NO_UI;
  open.hwnd = owner;
  open.lpVerb = L"open";
  open.lpFile = file.c_str();
  open.nShow = SW_SHOWNORMAL;
  const bool started = ShellExecuteExW(&open) != FALSE;
  // Read straight after the call, before CoUninitialize or anything else can overwrite the
  // thread's last error.
  const DWORD error = started ? ERROR_SUCCESS : GetLastError();
  const auto shellCode = reinterpret_cast<INT_PTR>(open.hInstApp);
  // Balances only a successful CoInitializeEx, including one that found COM already set up; the
  // apartment lasts until the shell call has returned.
  if (SUCCEEDED(com)) CoUninitialize();
  if (started) return;
  std::wstring text;
  // A missing association can show up in either the last error or the shell's older code in
  // hInstApp, so both are checked.
  if (error == ERROR_NO_ASSOCIATION || shellCode == SE_ERR_NOASSOC) {
    text = L"No program is set to open " + FileNameOf(file) +
           L".\r\n\r\nChoose one with \"Open with\" in Explorer, then open it here again.";
  } else {
    text = FileNameOf(file) + L" could not be opened.\r\n\r\n" + SystemMessage(error);
  }
  MessageBoxW(owner, text.c_str(), L"Open File", MB_OK | MB_ICONINFORMATION);
}

}  // namespace camdrop
