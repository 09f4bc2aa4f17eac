#include "win32/message_box.h"

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include "platform/wide_text_win32.h"

namespace camdrop {

namespace {

void OpenFolder(HWND owner, const std::wstring& folder) {
  // The shell's handler for folders may be a COM one.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  ShellExecuteW(owner, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  if (SUCCEEDED(com)) CoUninitialize();
}

// A task dialog of OK and "Open Folder"; false when the system has no task dialogs.
bool AskWithOpenFolder(HWND owner, const std::wstring& caption, const std::wstring& text,
                       int& pressed) {
  const TASKDIALOG_BUTTON buttons[] = {{kOpenFolderButton, kOpenFolderText}};
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof(config);
  config.hwndParent = owner;
  // Escape and the close box are OK's.
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.pszWindowTitle = caption.c_str();
  config.pszContent = text.c_str();
  config.cButtons = 1;
  config.pButtons = buttons;
  config.nDefaultButton = IDOK;
  return SUCCEEDED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr));
}

}  // namespace

void ShowMessageBox(HWND owner, MessageKind kind, const std::string& caption,
                    const std::string& text, const std::string& folder) {
  if (kind == MessageKind::JobDone && !folder.empty()) {
    int pressed = IDOK;
    if (AskWithOpenFolder(owner, platform::WidePath(caption), platform::WidePath(text), pressed)) {
      if (pressed == kOpenFolderButton) OpenFolder(owner, platform::WidePath(folder));
      return;
    }
  }
  MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OK);
}

}  // namespace camdrop
