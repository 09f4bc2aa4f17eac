#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "platform/temporary_file.h"
#include "platform/error_code_win32.h"
#include "platform/temporary_hold.h"
#include "platform/wide_text_win32.h"

namespace camdrop::platform {
namespace {

struct Identity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
};

bool IdentityOf(HANDLE handle, Identity& identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(handle, &info) == 0) return false;
  identity.volume = info.dwVolumeSerialNumber;
  identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

}  // namespace

std::FILE* CreateHeldFile(const std::string& path, TemporaryFile& temporary, bool) {
  const std::wstring wide = WidePath(path);
  // CREATE_NEW fails on any existing name, a symbolic link or junction included.
  HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = ErrnoOf(GetLastError());
    return nullptr;
  }
  // The hold reads nothing; it shares reading and writing with the job's own steps but no
  // deletion, so no other job can remove or rename the file while it is open. Handles
  // without data access would not count in that sharing.
  HANDLE hold = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  Identity identity;
  std::FILE* file = nullptr;
  if (hold != INVALID_HANDLE_VALUE && IdentityOf(hold, identity)) {
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd >= 0) {
      handle = INVALID_HANDLE_VALUE;  // the descriptor owns it now
      file = _fdopen(fd, "wb");
      if (file == nullptr) _close(fd);
    }
  }
  if (file == nullptr) {
    const DWORD error = GetLastError();
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    if (hold != INVALID_HANDLE_VALUE) CloseHandle(hold);
    DeleteFileW(wide.c_str());
    errno = ErrnoOf(error);
    return nullptr;
  }
  temporary.hold = reinterpret_cast<std::intptr_t>(hold);
  temporary.device = identity.volume;
  temporary.index = identity.index;
  return file;
}

bool IsStillTemporary(const TemporaryFile& temporary) {
  if (temporary.path.empty()) return false;
  // Attributes only: such an open takes no part in the sharing, so the hold allows it.
  HANDLE handle = CreateFileW(WidePath(temporary.path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  Identity identity;
  const bool same = IdentityOf(handle, identity) && identity.volume == temporary.device &&
                    identity.index == temporary.index;
  CloseHandle(handle);
  return same;
}

void ReleaseHold(TemporaryFile& temporary) {
  if (temporary.hold == -1) return;
  CloseHandle(reinterpret_cast<HANDLE>(temporary.hold));
  temporary.hold = -1;
}

bool RemoveUnlessHeld(const std::string& path) {
  // A job's hold refuses the deletion (a sharing violation); a link is deleted itself.
  if (DeleteFileW(WidePath(path).c_str()) != 0) return true;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace camdrop::platform
