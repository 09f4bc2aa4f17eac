// camdrop-remote: drives a running Camdrop.exe from outside with the window messages a
// user's clicks produce, for the end-to-end test. Each command finds a top-level window by
// its caption (waiting up to 60 seconds for it) and exits 0 on success.
//   wait CAPTION              the window exists and is visible
//   click CAPTION ID          BM_CLICK on control ID
//   answer CAPTION BUTTON     clicks BUTTON (1 OK, 6 Yes, 7 No) of a message box
//   close CAPTION             WM_CLOSE, as the close box sends it
//   enabled CAPTION ID        prints 1 or 0
//   cell CAPTION ROW COLUMN   prints the text of a cell of list 1002
//   rows CAPTION              prints the number of rows of list 1002
//   rect CAPTION              prints the window's rectangle as WxH+X+Y
//   scan-rect TEXT            waits for the caption-less scan window that shows TEXT and
//                             prints its rectangle
//   run-verb PROGID FILE      runs the user's "open" verb of PROGID on FILE as the shell runs
//                             an AutoPlay handler's InvokeProgID and InvokeVerb, waits for
//                             the program it starts and exits with its exit status
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr DWORD kWaitMs = 60000;

HWND FindByCaption(const char* caption, bool messageBox) {
  const ULONGLONG end = GetTickCount64() + kWaitMs;
  do {
    HWND window = FindWindowA(messageBox ? "#32770" : nullptr, caption);
    if (window != nullptr && IsWindowVisible(window)) return window;
    Sleep(100);
  } while (GetTickCount64() < end);
  std::fprintf(stderr, "no window \"%s\"\n", caption);
  std::exit(2);
}

std::string ListCell(HWND window, int row, int column) {
  HWND list = GetDlgItem(window, 1002);
  DWORD process = 0;
  GetWindowThreadProcessId(list, &process);
  HANDLE target =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
  if (target == nullptr) return {};
  // The list view reads and writes the item description in its own process.
  constexpr SIZE_T kText = 1024;
  char* remote = static_cast<char*>(
      VirtualAllocEx(target, nullptr, sizeof(LVITEMA) + kText, MEM_COMMIT, PAGE_READWRITE));
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = remote + sizeof(LVITEMA);
  item.cchTextMax = kText;
  WriteProcessMemory(target, remote, &item, sizeof item, nullptr);
  SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
  char text[kText] = {};
  ReadProcessMemory(target, remote + sizeof(LVITEMA), text, kText - 1, nullptr);
  VirtualFreeEx(target, remote, 0, MEM_RELEASE);
  CloseHandle(target);
  return text;
}

struct TextSearch {
  const char* text;
  HWND found = nullptr;
};

BOOL CALLBACK FindWindowWithText(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<TextSearch*>(data);
  if (!IsWindowVisible(window)) return TRUE;
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  if (std::strcmp(className, "#32770") != 0) return TRUE;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    char text[256] = {};
    GetWindowTextA(child, text, sizeof text);
    if (std::strstr(text, search->text) != nullptr) {
      search->found = window;
      return FALSE;
    }
  }
  return TRUE;
}

void PrintRect(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  std::printf("%ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: camdrop-remote COMMAND CAPTION [ARGS]\n");
    return 2;
  }
  const std::string command = argv[1];
  const char* caption = argv[2];
  auto number = [&](int i) { return i < argc ? std::atoi(argv[i]) : 0; };

  if (command == "scan-rect") {
    const ULONGLONG end = GetTickCount64() + kWaitMs;
    do {
      TextSearch search{caption};
      EnumWindows(FindWindowWithText, reinterpret_cast<LPARAM>(&search));
      if (search.found != nullptr) {
        PrintRect(search.found);
        return 0;
      }
      Sleep(50);
    } while (GetTickCount64() < end);
    return 2;
  }
  if (command == "run-verb") {
    // The shell finds the ProgID in HKEY_CLASSES_ROOT, which on Windows shows the user's
    // Software\Classes; Wine's shows the machine's only, so the user's command is read
    // where AutoPlay's registration put it, and run as the shell runs it.
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr || count < 4) return 2;
    const std::wstring key =
        std::wstring(L"Software\\Classes\\") + wide[2] + L"\\shell\\open\\command";
    std::wstring line(4096, L'\0');
    DWORD bytes = static_cast<DWORD>(line.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, line.data(),
                     &bytes) != ERROR_SUCCESS) {
      std::fprintf(stderr, "no command registered for %ls\n", wide[2]);
      return 2;
    }
    line.resize(bytes / sizeof(wchar_t) - 1);
    const std::size_t at = line.find(L"%1");
    if (at != std::wstring::npos) line.replace(at, 2, wide[3]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
      std::fprintf(stderr, "could not run %ls (%lu)\n", line.c_str(), GetLastError());
      return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
  }
  if (command == "answer") {
    HWND box = FindByCaption(caption, true);
    while (IsWindow(box)) {
      PostMessageA(box, WM_COMMAND, MAKEWPARAM(number(3), BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(box, number(3))));
      Sleep(200);
    }
    return 0;
  }
  HWND window = FindByCaption(caption, false);
  if (command == "wait") return 0;
  if (command == "click") {
    SendMessageA(GetDlgItem(window, number(3)), BM_CLICK, 0, 0);
  } else if (command == "close") {
    PostMessageA(window, WM_CLOSE, 0, 0);
  } else if (command == "enabled") {
    std::printf("%d\n", IsWindowEnabled(GetDlgItem(window, number(3))) ? 1 : 0);
  } else if (command == "cell") {
    std::printf("%s\n", ListCell(window, number(3), number(4)).c_str());
  } else if (command == "rows") {
    std::printf("%d\n",
                static_cast<int>(SendDlgItemMessageA(window, 1002, LVM_GETITEMCOUNT, 0, 0)));
  } else if (command == "rect") {
    PrintRect(window);
  } else {
    std::fprintf(stderr, "unknown command %s\n", command.c_str());
    return 2;
  }
  return 0;
}
