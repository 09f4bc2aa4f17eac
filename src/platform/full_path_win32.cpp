/*
 * Turns the path into UTF-16, has GetFullPathNameW complete it and turns the answer back into
 * UTF-8, calling each Windows function first for the size and then for the text.
 */
#include "platform/full_path.h"

#include <windows.h>

#include <vector>

#include "platform/wide_text_win32.h"

namespace camdrop::platform {

std::string FullPath(const std::string& path) {
  if (path.empty()) return path;
  const std::wstring wide = WidePath(path);
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::vector<wchar_t> full(needed);
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  // `needed` counts the terminating zero and a successful `length` doesn't, so length >= needed
  // means the result outgrew the buffer between the two calls.
  if (length == 0 || length >= needed) return path;
  const int size = WideCharToMultiByte(CP_UTF8, 0, full.data(), static_cast<int>(length), nullptr,
                                       0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, full.data(), static_cast<int>(length), text.data(), size, nullptr,
                      nullptr);
  return text;
}

}  // namespace camdrop::platform
