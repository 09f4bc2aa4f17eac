#include "win32/main_dialog.h"

#include <commctrl.h>
#include <dbt.h>

#include <exception>
#include <functional>
#include <memory>

#include "app/control_ids.h"
#include "win32/accessible_names.h"
#include "win32/app_instance.h"
#include "win32/dialog_layout.h"
#include "win32/label_fit.h"
#include "win32/list_checks.h"
#include "win32/row_activation.h"

namespace camdrop {

namespace {

MainDialogContext* ContextOf(HWND dialog) {
  return reinterpret_cast<MainDialogContext*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void OnInitDialog(HWND dialog, MainDialogContext& context) {
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&context));
  context.window.Attach(dialog);
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_CAMCORDER));
  SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  // The destination's label is the control before its edit box.
  HWND destination = GetDlgItem(dialog, IDC_DESTINATION);
  FitLabelToText(GetWindow(destination, GW_HWNDPREV), destination);
  // The layout keeps the label and the edit box where their fit put them.
  RecordDialogLayout(dialog);
  AddRowCheckBoxes(GetDlgItem(dialog, IDC_FILE_LIST));
  // A path cut off by its column shows whole in a tooltip.
  SendDlgItemMessageA(dialog, IDC_FILE_LIST, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_LABELTIP,
                      LVS_EX_LABELTIP);
  NameControlsForAccessibility(dialog);
  LetListTakeEnter(GetDlgItem(dialog, IDC_FILE_LIST));
  context.logic.OnInitDialog();
}

// The commands this window answers for; every other id is left to the dialog manager.
bool IsHandledCommand(int id) {
  switch (id) {
    case IDC_BROWSE:
    case IDC_COPY:
    case IDC_CANCEL:
    case IDC_ABOUT:
    case IDC_RESCAN: return true;
    default: return false;
  }
}

// A volume arrived or went away: the scan decides whether it is a camcorder's.
void OnDeviceChange(HWND dialog, WPARAM event, LPARAM data) {
  if (event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) return;
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
  if (header == nullptr || header->dbch_devicetype != DBT_DEVTYP_VOLUME) return;
  // Network volumes can't be a camcorder's drive.
  if ((reinterpret_cast<const DEV_BROADCAST_VOLUME*>(data)->dbcv_flags & DBTF_NET) != 0) return;
  // Posted, so the system's broadcast is answered before the logic reacts.
  PostMessageA(dialog, kVolumesChanged, 0, 0);
}

INT_PTR Dispatch(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnInitDialog(dialog, *reinterpret_cast<MainDialogContext*>(lParam));
    // Copy has the focus at first, though the tab order starts at the destination.
    SetFocus(GetDlgItem(dialog, IDC_COPY));
    return FALSE;
  }
  MainDialogContext* context = ContextOf(dialog);
  if (context == nullptr) return FALSE;
  switch (message) {
    case kRunOnUiThread: (*reinterpret_cast<const std::function<void()>*>(lParam))(); return TRUE;
    case kRunPosted: {
      const std::unique_ptr<std::function<void()>> call(
          reinterpret_cast<std::function<void()>*>(lParam));
      (*call)();
      return TRUE;
    }
    case WM_DEVICECHANGE: OnDeviceChange(dialog, wParam, lParam); return TRUE;
    case kVolumesChanged: context->logic.OnVolumesChanged(); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      context->logic.OnCommand(id);
      return IsHandledCommand(id) ? TRUE : FALSE;
    }
    case WM_NOTIFY: {
      const int row = ActivatedRow(*reinterpret_cast<const NMHDR*>(lParam));
      if (row >= 0) context->logic.OnRowActivated(row);
      return FALSE;
    }
    case WM_SIZE: LayOutDialog(dialog); return TRUE;
    case WM_GETMINMAXINFO:
      KeepTemplateMinimum(dialog, *reinterpret_cast<MINMAXINFO*>(lParam));
      return TRUE;
    case WM_CLOSE: context->logic.OnClose(); return TRUE;
    case WM_DESTROY:
      ClearAccessibleNames(dialog);
      ForgetDialogLayout(dialog);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

HWND CreateMainDialog(MainDialogContext& context) {
  // The context is passed by address and must outlive the window.
  return CreateDialogParamA(appInstance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, MainDialogProc,
                            reinterpret_cast<LPARAM>(&context));
}

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Nothing thrown may cross into the system's code.
  try {
    return Dispatch(dialog, message, wParam, lParam);
  } catch (const std::exception& e) {
    MessageBoxA(dialog, e.what(), "Camdrop", MB_OK | MB_ICONERROR);
  } catch (...) {
    MessageBoxA(dialog, "Unexpected error.", "Camdrop", MB_OK | MB_ICONERROR);
  }
  return TRUE;
}

int RunMessageLoop(HWND dialog) {
  MSG msg;
  BOOL got;
  // GetMessageA returns -1 on failure, so a plain test for non-zero would keep looping on an
  // error.
  while ((got = GetMessageA(&msg, nullptr, 0, 0)) > 0) {
    // IsDialogMessageA dispatches what it handles, such as Tab moves; dispatching it again would
    // process it twice.
    if (!IsDialogMessageA(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // 0 means WM_QUIT, whose wParam is the exit code.
  return got == 0 ? static_cast<int>(msg.wParam) : -1;
}

}  // namespace camdrop
