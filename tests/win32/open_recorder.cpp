// The test's stand-in for the program the shell opens a file with: appends the path it was
// given (its first argument) as a line of UTF-8 to the file named by CAMDROP_OPENED_LOG.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  wchar_t log[MAX_PATH] = {};
  if (arguments == nullptr || count < 2 ||
      GetEnvironmentVariableW(L"CAMDROP_OPENED_LOG", log, MAX_PATH) == 0) {
    return 1;
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, arguments[1], -1, nullptr, 0, nullptr, nullptr);
  std::string path(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, arguments[1], -1, path.data(), size, nullptr, nullptr);
  std::FILE* out = _wfopen(log, L"ab");
  if (out == nullptr) return 1;
  std::fprintf(out, "%s\n", path.c_str());
  std::fclose(out);
  return 0;
}
