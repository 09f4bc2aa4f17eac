#include "win32/job_balloon.h"

#include <shellapi.h>

#include <cwchar>

#include "app/control_ids.h"
#include "platform/wide_text_win32.h"

namespace camdrop {

namespace {

// Long enough to be seen on coming back to the desk; the icon has no use afterwards.
constexpr UINT kShownMs = 30000;
constexpr UINT_PTR kRemoveTimerId = 0xCA3D;

NOTIFYICONDATAW IconData(HWND window) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = kJobBalloonIconId;
  return data;
}

// Copies `text` into a fixed field of the notification data, cut to fit.
template <std::size_t N>
void CopyField(wchar_t (&field)[N], const std::wstring& text) {
  const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  std::wmemcpy(field, text.c_str(), n);
  field[n] = L'\0';
}

void CALLBACK RemoveOnTimer(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  NOTIFYICONDATAW data = IconData(window);
  Shell_NotifyIconW(NIM_DELETE, &data);
}

}  // namespace

bool IsUserInWindow(HWND window) {
  if (window == nullptr || IsIconic(window)) return false;
  HWND foreground = GetForegroundWindow();
  return foreground != nullptr &&
         (foreground == window || GetAncestor(foreground, GA_ROOTOWNER) == window);
}

bool JobBalloon::Show(HWND window, const std::string& summary) {
  Remove();
  NOTIFYICONDATAW data = IconData(window);
  data.uFlags = NIF_ICON | NIF_TIP | NIF_INFO;
  data.hIcon = static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_CAMCORDER), IMAGE_ICON,
                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  CopyField(data.szTip, L"Camdrop");
  CopyField(data.szInfoTitle, L"Camdrop");
  CopyField(data.szInfo, platform::WidePath(summary));
  data.dwInfoFlags = NIIF_USER;  // the icon above, not a system one
  if (!Shell_NotifyIconW(NIM_ADD, &data)) return false;
  window_ = window;
  SetTimer(window, kRemoveTimerId, kShownMs, RemoveOnTimer);
  return true;
}

void JobBalloon::Remove() {
  if (window_ == nullptr) return;
  KillTimer(window_, kRemoveTimerId);
  NOTIFYICONDATAW data = IconData(window_);
  Shell_NotifyIconW(NIM_DELETE, &data);
  window_ = nullptr;
}

}  // namespace camdrop
