#include "win32/yes_no_box.h"

#include <commctrl.h>

namespace camdrop {
namespace {

constexpr UINT_PTR kEscapeIsNo = 1;

// The dialog manager turns Escape into IDCANCEL, which a Yes/No box drops: make it No.
LRESULT CALLBACK EscapeIsNo(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && lParam == 0 &&
      GetDlgItem(box, IDNO) != nullptr) {
    return DefSubclassProc(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED),
                           reinterpret_cast<LPARAM>(GetDlgItem(box, IDNO)));
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(box, EscapeIsNo, kEscapeIsNo);
  return DefSubclassProc(box, message, wParam, lParam);
}

// Catches the box as it is activated, the first moment its window exists with its buttons.
LRESULT CALLBACK OnBoxActivated(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND box = reinterpret_cast<HWND>(wParam);
    char className[16] = {};
    GetClassNameA(box, className, sizeof className);
    if (lstrcmpA(className, "#32770") == 0 && GetDlgItem(box, IDNO) != nullptr) {
      SetWindowSubclass(box, EscapeIsNo, kEscapeIsNo, 0);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

bool AskYesNoBox(HWND owner, const char* text, const char* caption) {
  HHOOK hook = SetWindowsHookExA(WH_CBT, OnBoxActivated, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxA(owner, text, caption, MB_YESNO);
  if (hook != nullptr) UnhookWindowsHookEx(hook);
  return answer == IDYES;
}

}  // namespace camdrop
