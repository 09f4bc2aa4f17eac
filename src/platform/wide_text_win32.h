// UTF-8 to UTF-16 for the W calls, for the Win32 implementation files only.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace camdrop::platform {

inline std::wstring WidePath(std::string_view text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

}  // namespace camdrop::platform
