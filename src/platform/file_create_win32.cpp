#include "platform/file_create.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "platform/error_code_win32.h"
#include "platform/wide_text_win32.h"

namespace camdrop::platform {

std::FILE* CreateNewFile(const std::string& path) {
  // CREATE_NEW fails on any existing name, a symbolic link or junction included.
  HANDLE handle = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = ErrnoOf(GetLastError());
    return nullptr;
  }
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    DeleteFileW(WidePath(path).c_str());
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) {
    // The descriptor owns the handle by now, so closing it closes both, and the name can then be
    // deleted.
    _close(fd);
    DeleteFileW(WidePath(path).c_str());
  }
  return file;
}

MoveResult MoveNoReplace(const std::string& from, const std::string& to) {
  // Without MOVEFILE_COPY_ALLOWED a file's move to another volume fails rather than turning into a
  // copy.
  if (MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0) {
    return MoveResult::Moved;
  }
  DWORD error = GetLastError();
  return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? MoveResult::Exists
                                                                     : MoveResult::Failed;
}

bool NameExists(const std::string& path) {
  return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool RemoveIfPresent(const std::string& path) {
  if (DeleteFileW(WidePath(path).c_str()) != 0) return true;
  DWORD error = GetLastError();
  // A missing parent folder counts as gone too.
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace camdrop::platform
