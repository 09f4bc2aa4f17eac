// Win32: the program's path, the environment (UTF-8 over the W calls), the user's folders,
// terminals.
#include "platform/environment.h"

#include <windows.h>
#include <io.h>

#include <cstdlib>
#include <vector>

#include "platform/paths.h"
#include "platform/wide_text_win32.h"

namespace camdrop::platform {

std::string ProgramPath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return Utf8Text(std::wstring_view(buffer.data(), n));
    buffer.resize(buffer.size() * 2);
  }
}

std::optional<std::string> GetEnv(const char* name) {
  std::wstring wide_name = WidePath(name);
  DWORD n = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (n == 0) return std::nullopt;
  std::wstring value(n, L'\0');
  n = GetEnvironmentVariableW(wide_name.c_str(), value.data(), n);
  value.resize(n);
  return Utf8Text(value);
}

bool SetEnv(const char* name, const char* value) {
  // The C library keeps its own copy of the environment (getenv, localtime): set both.
  std::wstring wide_name = WidePath(name);
  std::wstring wide_value = value != nullptr ? WidePath(value) : std::wstring();
  bool ok = _wputenv_s(wide_name.c_str(), wide_value.c_str()) == 0;
  return SetEnvironmentVariableW(wide_name.c_str(),
                                 value != nullptr ? wide_value.c_str() : nullptr) != 0 &&
         ok;
}

std::optional<std::string> ProfileFolder() { return GetEnv("USERPROFILE"); }

std::optional<std::string> DesktopFolder() {
  auto profile = ProfileFolder();
  if (!profile) return std::nullopt;
  // One backslash before "Desktop", also after a profile value that ends in one.
  std::string desktop = *profile;
  if (desktop.empty() || desktop.back() != '\\') desktop += '\\';
  return desktop + "Desktop";
}

std::optional<std::string> SettingsFilePath() {
  auto profile = ProfileFolder();
  if (!profile) return std::nullopt;
  std::string path = *profile + "\\Camdrop.ini";
  if (path.size() >= kMaxWorkPath) return std::nullopt;
  return path;
}

bool IsTerminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

}  // namespace camdrop::platform
