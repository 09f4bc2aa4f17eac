// Win32 implementation of the platform floor. Texts are UTF-8; where the C library is
// used, paths are widened first because msvcrt's narrow calls do not take UTF-8.
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/folder_search.h"
#include "platform/local_time.h"
#include "platform/paths.h"
#include "platform/volume_watch.h"

#include <windows.h>
#include <io.h>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/wildcard.h"
#include "platform/wide_text_win32.h"

namespace camdrop::platform {
namespace {

// Provides the same platform functions through Win32, taking and returning UTF-8 while the system
// calls work on UTF-16. Text goes in through WidePath and comes back through Narrow. Several
// queries call the system twice, first or again with a buffer of the size it asked for. Handles
// are opened and closed within one call, except the one borrowed from a stream in WriteTimes.
// Volumes are asked about by drive letter, so the mount point list is empty and the volume watch
// is inert. File times are already in 100 ns units since 1601 and only need to be split into
// halves or joined.
std::string Narrow(std::wstring_view text) {
  // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered here.
  if (text.empty()) return {};
  // This first call only measures. The length is passed explicitly, so no terminator is counted
  // and the string gets exactly n bytes.
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n,
                      nullptr, nullptr);
  return narrow;
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // Either slash counts as a separator, so "C:/clips/" gets no second one; an empty folder leaves
  // the name relative.
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += name;
  return path;
}

std::string ProgramPath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A path that does not fit is cut and reported with the full buffer size, so only a smaller n
    // proves that it is whole. Otherwise the buffer doubles, from 260 to 520 to 1040 characters,
    // and the call is repeated.
    if (n < buffer.size()) return Narrow(std::wstring_view(buffer.data(), n));
    buffer.resize(buffer.size() * 2);
  }
}

std::optional<std::string> GetEnv(const char* name) {
  std::wstring wide_name = WidePath(name);
  // With no buffer the call returns the size with the terminator, and on success the second call
  // returns the length without it: a value of 8 characters gives 9, then 8. A variable that is set
  // but empty therefore gives 1 here and is not mistaken for a missing one.
  DWORD n = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (n == 0) return std::nullopt;
  std::wstring value(n, L'\0');
  n = GetEnvironmentVariableW(wide_name.c_str(), value.data(), n);
  value.resize(n);
  return Narrow(value);
}

bool SetEnv(const char* name, const char* value) {
  // The C library keeps its own copy of the environment (getenv, localtime): set both.
  std::wstring wide_name = WidePath(name);
  // A null value means removal. The C library takes an empty string for that, while
  // SetEnvironmentVariableW wants a null pointer.
  std::wstring wide_value = value != nullptr ? WidePath(value) : std::wstring();
  // The result is kept instead of returned at once, so the system's copy is updated even if the C
  // library refused.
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
  // path holds UTF-8, so the limit counts bytes: a letter such as "é" in the profile name takes
  // two.
  if (path.size() >= kMaxWorkPath) return std::nullopt;
  return path;
}

bool IsTerminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

std::FILE* OpenFile(const std::string& path, const char* mode) {
  // _wfopen takes both arguments as wide text, so the mode is widened along with the path.
  return _wfopen(WidePath(path).c_str(), WidePath(mode).c_str());
}

bool SeekFile(std::FILE* file, std::int64_t offset, int origin) {
  // The 64-bit call is needed because long has 32 bits on Windows, and plain fseek could not reach
  // past 2 GB.
  return _fseeki64(file, offset, origin) == 0;
}

std::int64_t TellFile(std::FILE* file) { return _ftelli64(file); }

// fflush passes the C library's buffer to the system and _commit then has the system write it to
// the disk, so the order matters.
bool SyncFile(std::FILE* file) { return std::fflush(file) == 0 && _commit(_fileno(file)) == 0; }

// Does nothing here; callers may give the hint on either platform, since no result depends on it.
void ReadSoon(std::FILE*, std::int64_t, std::int64_t) {}

bool MoveReplacing(const std::string& from, const std::string& to) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy.
  // Write-through makes the call wait until the move is on the disk.
  return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Flushes nothing; it only confirms that the folder exists. The waiting for the disk is done by
// the write-through flag in MoveReplacing.
bool SyncFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WidePath(path.empty() ? "." : path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool RemoveFile(const std::string& path) { return DeleteFileW(WidePath(path).c_str()) != 0; }

bool FileExists(const std::string& path) {
  // The attributes are those of the path itself, so folders count, and so does a link whose target
  // is missing.
  return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ParentFolder(std::string_view path) {
  std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string_view::npos) return {};
  // The separator is dropped even after a drive: "C:\clips" gives "C:", which CreateFolders relies
  // on to stop.
  return std::string(path.substr(0, slash));
}

// Climbs by recursion to the nearest existing path and creates the missing folders on the way
// back. Something that exists but is not a folder makes the whole call fail.
bool CreateFolders(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  std::string parent = ParentFolder(path);
  // "C:" has no parent to create.
  if (!parent.empty() && parent.back() != ':' && !CreateFolders(parent)) return false;
  // The already-exists answer counts as success. It comes when another process was quicker, and
  // for a trailing separator, where "C:\a\" has just been created through its parent "C:\a".
  return CreateDirectoryW(WidePath(path).c_str(), nullptr) != 0 ||
         GetLastError() == ERROR_ALREADY_EXISTS;
}

namespace {

std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern,
                                    bool regularOnly) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data;
  // The pattern goes into the search itself, so the system does a first selection. A failed search
  // gives an empty list, whether the folder is unreadable or nothing matches.
  HANDLE search = FindFirstFileW(WidePath(JoinPath(folder, pattern)).c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (regularOnly &&
        (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
      // continue in a do-while loop jumps to the condition, so FindNextFileW still moves on to the
      // next entry.
      continue;
    }
    std::string name = Narrow(data.cFileName);
    // The search also matches 8.3 short names ("*.MOD" finds "CLIP.MODX"): keep the names
    // that match themselves.
    if (name != "." && name != ".." && MatchesWildcard(pattern, name)) names.push_back(name);
  } while (FindNextFileW(search, &data));
  FindClose(search);
  // The names keep the order in which the file system delivers them; nothing sorts them here.
  return names;
}

}  // namespace

std::vector<std::string> FindMatches(const std::string& folder, const std::string& pattern) {
  return ListFolder(folder, pattern, false);
}

std::vector<std::string> FindRegularFiles(const std::string& folder, const std::string& pattern) {
  return ListFolder(folder, pattern, true);
}

bool CanReadFolder(const std::string& path) {
  WIN32_FIND_DATAW data;
  // Searching for "*" tests the right to list the folder, which its attributes alone would not
  // show.
  HANDLE search = FindFirstFileW(WidePath(JoinPath(path, "*")).c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

bool IsRegularFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// Acts only if the path's last part is itself a reparse point; the system then follows the whole
// chain through an open handle. Whenever a step fails, the path comes back as it was given.
std::string ResolveLinks(const std::string& path) {
  const std::wstring wide = WidePath(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return path;
  }
  HANDLE handle =
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return path;
  std::vector<wchar_t> buffer(MAX_PATH);
  DWORD n = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  // A result that does not fit returns the size needed, one that fits returns the length without
  // the terminator. So n at or above the buffer size means asking once more.
  if (n >= buffer.size()) {
    buffer.resize(n + 1);
    n = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  CloseHandle(handle);
  if (n == 0 || n >= buffer.size()) return path;
  std::wstring resolved(buffer.data(), n);
  // The answer comes as "\\?\C:\..." or "\\?\UNC\server\...": back to the usual forms.
  if (resolved.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    // Eight characters are cut and two put back: "\\?\UNC\server\share" becomes "\\server\share".
    // This case must be tested first, because such a path also begins with the shorter prefix
    // below and would end up as "UNC\server\share".
    resolved = L"\\\\" + resolved.substr(8);
  } else if (resolved.rfind(L"\\\\?\\", 0) == 0) {
    resolved = resolved.substr(4);
  }
  return Narrow(resolved);
}

// Only the second character is tested, so "C:clip" passes as well, while a "\\server\share" path
// does not.
bool IsDriveQualified(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }

std::string DriveRoot(char letter) { return std::string(1, letter) + ":\\"; }

bool IsRemovableDrive(char letter) {
  // The type belongs to the drive, not the medium, so an empty card reader can answer true;
  // HasReadableVolume tells whether a volume can be read.
  return GetDriveTypeW(WidePath(DriveRoot(letter)).c_str()) == DRIVE_REMOVABLE;
}

bool HasReadableVolume(char letter) {
  // Only success matters; the label and file system name are not used.
  std::vector<wchar_t> volumeName(4096), fileSystem(4096);
  return GetVolumeInformationW(WidePath(DriveRoot(letter)).c_str(), volumeName.data(),
                               static_cast<DWORD>(volumeName.size()), nullptr, nullptr, nullptr,
                               fileSystem.data(), static_cast<DWORD>(fileSystem.size())) != 0;
}

// Volumes are found by letter here, through IsRemovableDrive and HasReadableVolume.
std::vector<std::string> RemovableMountPoints() { return {}; }

// The main window's WM_DEVICECHANGE tells of volumes here.
VolumeWatch OpenVolumeWatch() { return {}; }

bool RemovableVolumesChanged(VolumeWatch&) { return false; }

// OpenVolumeWatch opened nothing, so there is no handle to release.
void CloseVolumeWatch(VolumeWatch& watch) { watch.descriptor = -1; }

bool ToLocalCalendarTime(std::uint64_t fileTime, CalendarTime& local) {
  FILETIME utc;
  utc.dwLowDateTime = static_cast<DWORD>(fileTime & 0xFFFFFFFFu);
  utc.dwHighDateTime = static_cast<DWORD>(fileTime >> 32);
  SYSTEMTIME universal, zoned;
  if (!FileTimeToSystemTime(&utc, &universal)) return false;
  // The null zone means the one currently set in Windows. local is written only after both
  // conversions succeeded, so a failure leaves the caller's value alone.
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &universal, &zoned)) return false;
  local = {zoned.wYear, zoned.wMonth, zoned.wDay, zoned.wHour, zoned.wMinute, zoned.wSecond};
  return true;
}

std::optional<std::uint64_t> FileSizeOnDisk(const std::string& path) {
  DWORD high = 0;
  // For compressed or sparse files this is the space really used, which can be less than the
  // file's length.
  DWORD low = GetCompressedFileSizeW(WidePath(path).c_str(), &high);
  // INVALID_FILE_SIZE is also a valid low half: a size of 0x1FFFFFFFF has low 0xFFFFFFFF and high
  // 1. Only the error code separates that from a failure.
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return std::nullopt;
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

namespace {

bool IsDiskFull(DWORD error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

}  // namespace

IoFault SyncPath(const std::string& path) {
  // FlushFileBuffers requires write access, so a file that may only be read fails at the open and
  // is reported as a write fault. OPEN_EXISTING keeps a missing file from being created.
  HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return IoFault::Write;
  IoFault fault = IoFault::None;
  if (FlushFileBuffers(file) == 0) {
    // The error code is fetched before CloseHandle, which could replace it.
    fault = IsDiskFull(GetLastError()) ? IoFault::DiskFull : IoFault::Write;
  }
  CloseHandle(file);
  return fault;
}

bool IsFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<std::uint64_t> FreeSpace(const std::string& folder) {
  ULARGE_INTEGER available{};
  // The first result is what the calling user may still use, so a disk quota lowers it below the
  // volume's free total.
  if (GetDiskFreeSpaceExW(WidePath(folder).c_str(), &available, nullptr, nullptr) == 0) {
    return std::nullopt;
  }
  return available.QuadPart;
}

namespace {

std::uint64_t FromFileTime(const FILETIME& time) {
  // The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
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
  // Sharing everything lets the file open while others read, write or delete it, and
  // FILE_FLAG_BACKUP_SEMANTICS admits folders.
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
  // The handle is closed before this test, and times stays untouched when the query failed.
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
  // All three times are set, creation included, so values from ReadTimes can be carried over whole
  // to another file.
  bool ok = SetFileTime(handle, &creation, &access, &write) != 0;
  CloseHandle(handle);
  return ok;
}

bool WriteTimes(std::FILE* file, const FileTimes& times) {
  // The handle still belongs to the stream and must not be closed here; fclose does that. A failed
  // lookup returns -1, the same value as INVALID_HANDLE_VALUE.
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (handle == INVALID_HANDLE_VALUE) return false;
  FILETIME creation = ToFileTime(times.creation);
  FILETIME access = ToFileTime(times.lastAccess);
  FILETIME write = ToFileTime(times.lastWrite);
  return SetFileTime(handle, &creation, &access, &write) != 0;
}

}  // namespace camdrop::platform
