#include "win32/row_activation.h"

#include <objbase.h>
#include <shellapi.h>

#include "app/control_ids.h"
#include "platform/wide_text_win32.h"

namespace camdrop {

namespace {

constexpr UINT_PTR kSubclassId = 2;

// The selected row Enter acts on: the focused one when it is selected, else the first.
int SelectedRow(HWND list) {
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
    if (click.iItem < 0) return -1;
    // A quick second click on a check box is the user's, for the box.
    LVHITTESTINFO hit{};
    hit.pt = click.ptAction;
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
  ShellExecuteW(owner, L"open", platform::WidePath(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace camdrop
