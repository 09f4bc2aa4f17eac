// Win32: file times through GetFileTime and SetFileTime.
#include "platform/file_times.h"

#include <windows.h>
#include <io.h>

#include "platform/wide_text_win32.h"

namespace camdrop::platform {
namespace {

std::uint64_t FromFileTime(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME ToFileTime(std::uint64_t value) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFu);
  time.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return time;
}

// Opens a file for its attributes only, so a read-only file or medium can be opened.
HANDLE OpenForTimes(const std::string& path, DWORD access) {
  return CreateFileW(WidePath(path).c_str(), access,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

bool ReadTimes(const std::string& path, FileTimes& times) {
  HANDLE handle = OpenForTimes(path, FILE_READ_ATTRIBUTES);
  if (handle == INVALID_HANDLE_VALUE) return false;
  FILETIME creation, access, write;
  bool ok = GetFileTime(handle, &creation, &access, &write) != 0;
  CloseHandle(handle);
  if (!ok) return false;
  times.creation = FromFileTime(creation);
  times.lastAccess = FromFileTime(access);
  times.lastWrite = FromFileTime(write);
  return true;
}

bool WriteTimes(const std::string& path, const FileTimes& times) {
  HANDLE handle = OpenForTimes(path, FILE_WRITE_ATTRIBUTES);
  if (handle == INVALID_HANDLE_VALUE) return false;
  FILETIME creation = ToFileTime(times.creation);
  FILETIME access = ToFileTime(times.lastAccess);
  FILETIME write = ToFileTime(times.lastWrite);
  bool ok = SetFileTime(handle, &creation, &access, &write) != 0;
  CloseHandle(handle);
  return ok;
}

bool WriteTimes(std::FILE* file, const FileTimes& times) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (handle == INVALID_HANDLE_VALUE) return false;
  FILETIME creation = ToFileTime(times.creation);
  FILETIME access = ToFileTime(times.lastAccess);
  FILETIME write = ToFileTime(times.lastWrite);
  return SetFileTime(handle, &creation, &access, &write) != 0;
}

}  // namespace camdrop::platform
