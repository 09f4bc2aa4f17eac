#include "platform/folder_lock.h"

#include <windows.h>

#include "platform/paths.h"
#include "platform/wide_text_win32.h"

namespace camdrop::platform {

LockResult LockFolder(const std::string& folder, FolderLock& lock) {
  const std::wstring path = WidePath(JoinPath(folder, "Camdrop.lock"));
  // No sharing: a second opener gets a sharing violation while this handle is open. A
  // link planted under the name is opened as itself and removed with the handle.
  HANDLE handle = CreateFileW(
      path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_SHARING_VIOLATION ? LockResult::Busy : LockResult::Unsupported;
  }
  lock.handle = reinterpret_cast<std::intptr_t>(handle);
  return LockResult::Held;
}

void UnlockFolder(FolderLock& lock) {
  if (lock.handle == -1) return;
  CloseHandle(reinterpret_cast<HANDLE>(lock.handle));
  lock.handle = -1;
}

}  // namespace camdrop::platform
