// with-volatile-key KEY PROGRAM [ARGS...]: makes HKEY_CURRENT_USER\KEY a volatile key, under
// which no lasting key can be made, runs PROGRAM with ARGS while it is there and exits with
// PROGRAM's status; a way to have a registry write fail on purpose. Volatile keys go with
// the registry server, so the key has to be made in a process that outlives the program.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

int main() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count < 3) {
    std::fprintf(stderr, "usage: with-volatile-key KEY PROGRAM [ARGS...]\n");
    return 2;
  }
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, arguments[1], 0, nullptr, REG_OPTION_VOLATILE, KEY_READ,
                      nullptr, &key, &disposition) != ERROR_SUCCESS ||
      disposition != REG_CREATED_NEW_KEY) {
    std::fprintf(stderr, "could not make %ls a new volatile key\n", arguments[1]);
    return 2;
  }
  std::wstring line;
  for (int i = 2; i < count; ++i) {
    line += (i > 2 ? L" \"" : L"\"") + std::wstring(arguments[i]) + L"\"";
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::fprintf(stderr, "could not run %ls\n", line.c_str());
    return 2;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 2;
  GetExitCodeProcess(process.hProcess, &status);
  RegCloseKey(key);
  RegDeleteKeyW(HKEY_CURRENT_USER, arguments[1]);
  return static_cast<int>(status);
}
