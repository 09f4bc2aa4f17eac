#include "platform/record_file.h"

#include <windows.h>

#include <vector>

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/wide_text_win32.h"

namespace camdrop::platform {
namespace {

// Closes a handle when it goes out of scope.
struct Handle {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

// A folder that is there and no reparse point (a junction or a symbolic link).
bool IsPlainFolder(const std::wstring& folder) {
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// The file itself, not what a reparse point leads to, and only a file on a disk.
bool IsPlainFile(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION facts{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &facts)) {
    return false;
  }
  return (facts.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

// Locks the whole file, however long it grows, while it lives.
struct WholeFileLock {
  HANDLE file;
  OVERLAPPED at{};
  bool held = false;
  explicit WholeFileLock(HANDLE h) : file(h) {
    held = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &at) != 0;
  }
  ~WholeFileLock() {
    if (held) UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &at);
  }
};

}  // namespace

std::optional<std::string> OffloadRecordPath() {
  auto local = GetEnv("LOCALAPPDATA");
  if (!local || local->empty()) return std::nullopt;
  return JoinPath(JoinPath(*local, "Camdrop"), "offloads.jsonl");
}

bool AppendLineToFile(const std::string& path, const std::string& line) {
  const std::string folder = ParentFolder(path);
  if (!IsFolder(folder)) {
    CreateFolders(ParentFolder(folder));
    CreateDirectoryW(WidePath(folder).c_str(), nullptr);
  }
  if (!IsPlainFolder(WidePath(folder))) return false;
  // FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end of the file.
  Handle file{CreateFileW(WidePath(path).c_str(), FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)};
  if (file.h == INVALID_HANDLE_VALUE || !IsPlainFile(file.h)) return false;
  // The lock keeps the look at the last byte and the write together against another
  // program's append.
  WholeFileLock lock(file.h);
  if (!lock.held) return false;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.h, &size)) return false;
  std::string bytes = line;
  if (size.QuadPart > 0) {
    // A line cut off by a crash is left as it is; the new one starts on a line of its own.
    OVERLAPPED at{};
    const auto last = static_cast<ULONGLONG>(size.QuadPart - 1);
    at.Offset = static_cast<DWORD>(last);
    at.OffsetHigh = static_cast<DWORD>(last >> 32);
    char byte = '\n';
    DWORD got = 0;
    if (!ReadFile(file.h, &byte, 1, &got, &at) || got != 1) return false;
    if (byte != '\n') bytes.insert(bytes.begin(), '\n');
  }
  DWORD written = 0;
  if (!WriteFile(file.h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    return false;
  }
  return FlushFileBuffers(file.h) != 0;
}

bool ReadFileInBlocks(const std::string& path,
                      const std::function<void(std::string_view block)>& take) {
  if (!IsPlainFolder(WidePath(ParentFolder(path)))) return false;
  Handle file{CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)};
  if (file.h == INVALID_HANDLE_VALUE || !IsPlainFile(file.h)) return false;
  // One block used again and again: a record of many thousand lines is megabytes.
  std::vector<char> block(256 * 1024);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.h, block.data(), static_cast<DWORD>(block.size()), &got, nullptr)) {
      return false;
    }
    if (got == 0) return true;
    take(std::string_view(block.data(), got));
  }
}

}  // namespace camdrop::platform
