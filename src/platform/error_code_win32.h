// A Win32 error as the errno value the portable code looks at, for the Win32 implementation
// files only.
#pragma once

#include <windows.h>

#include <cerrno>

namespace camdrop::platform {

inline int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_ACCESS_DENIED: return EACCES;
    default: return EIO;
  }
}

}  // namespace camdrop::platform
