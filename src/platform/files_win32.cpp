// Win32 files and folders. Where the C library is used, paths are widened first because
// msvcrt's narrow calls do not take UTF-8.
#include "platform/files.h"

#include <windows.h>
#include <io.h>

#include <vector>

#include "platform/paths.h"
#include "platform/wide_text_win32.h"

namespace camdrop::platform {

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return _wfopen(WidePath(path).c_str(), WidePath(mode).c_str());
}

// _fseeki64 is used because long is 32 bits on Windows, so plain fseek can't take an offset beyond
// 2 GiB.
bool SeekFile(std::FILE* file, std::int64_t offset, int origin) {
  return _fseeki64(file, offset, origin) == 0;
}

std::int64_t TellFile(std::FILE* file) { return _ftelli64(file); }

// fflush hands the stream's buffered bytes to the system, then _commit sends them to the disk. The
// other order would leave those bytes behind. A failed fflush skips _commit.
bool SyncFile(std::FILE* file) { return std::fflush(file) == 0 && _commit(_fileno(file)) == 0; }

void ReadSoon(std::FILE*, std::int64_t, std::int64_t) {}

bool MoveReplacing(const std::string& from, const std::string& to) {
  // Without MOVEFILE_COPY_ALLOWED, a move to another volume fails instead of turning into a copy.
  return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool SyncFolder(const std::string& path) {
  // An empty path stands for the current folder, hence the ".".
  DWORD attributes = GetFileAttributesW(WidePath(path.empty() ? "." : path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool RemoveFile(const std::string& path) { return DeleteFileW(WidePath(path).c_str()) != 0; }

bool FileExists(const std::string& path) {
  return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Climbs until it meets something that exists, then creates on the way back: with only "C:\a"
// present, "C:\a\b\c" recurses up to "C:\a", then makes "b" and "c" in turn. A file in the way
// ends it with false.
bool CreateFolders(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  std::string parent = ParentFolder(path);
  // "C:" has no parent to create.
  if (!parent.empty() && parent.back() != ':' && !CreateFolders(parent)) return false;
  // Another process may create the folder after the check above, and that counts as success.
  return CreateDirectoryW(WidePath(path).c_str(), nullptr) != 0 ||
         GetLastError() == ERROR_ALREADY_EXISTS;
}

FolderMade MakeFolder(const std::string& path) {
  const std::wstring wide = WidePath(path);
  if (CreateDirectoryW(wide.c_str(), nullptr) != 0) return FolderMade::Made;
  // Saved at once, because GetFileAttributesW below can overwrite the last error.
  const DWORD error = GetLastError();
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // A junction or folder link carries the folder attribute too; its reparse point bit makes it
    // NotAFolder.
    const bool real = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    return real ? FolderMade::Existed : FolderMade::NotAFolder;
  }
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? FolderMade::DiskFull
                                                                     : FolderMade::Failed;
}

bool IsRegularFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

std::string ResolveLinks(const std::string& path) {
  const std::wstring wide = WidePath(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  // Only the last name is tested, so a plain file below a linked folder comes back as given.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return path;
  }
  // Without FILE_FLAG_OPEN_REPARSE_POINT the open follows the link, and zero access is enough to
  // ask for the final name.
  HANDLE handle =
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return path;
  std::vector<wchar_t> buffer(MAX_PATH);
  DWORD n = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  // When the buffer is too small, the call returns the size needed with the terminating zero; on
  // success, the length without it. A 300-character path first gives 301, the buffer grows to 302,
  // and the second call gives 300.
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
    resolved = L"\\\\" + resolved.substr(8);
  } else if (resolved.rfind(L"\\\\?\\", 0) == 0) {
    resolved = resolved.substr(4);
  }
  return Utf8Text(resolved);
}

std::optional<std::uint64_t> FileSizeOnDisk(const std::string& path) {
  DWORD high = 0;
  DWORD low = GetCompressedFileSizeW(WidePath(path).c_str(), &high);
  // INVALID_FILE_SIZE can also be the true low half of a large size, so the last error has to tell
  // the two apart.
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return std::nullopt;
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

namespace {

bool IsDiskFull(DWORD error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

}  // namespace

IoFault SyncPath(const std::string& path) {
  // FlushFileBuffers needs a handle with write access. OPEN_EXISTING keeps a missing file from
  // being created here.
  HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return IoFault::Write;
  IoFault fault = IoFault::None;
  if (FlushFileBuffers(file) == 0) {
    fault = IsDiskFull(GetLastError()) ? IoFault::DiskFull : IoFault::Write;
  }
  CloseHandle(file);
  return fault;
}

bool IsFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace camdrop::platform
