/*
 * Holds a folder by keeping a locked descriptor open in the FolderLock until UnlockFolder closes
 * it.
 */
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace camdrop::platform {

LockResult LockFolder(const std::string& folder, FolderLock& lock) {
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LockResult::Unsupported;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Read before close, which may change errno.
    const bool busy = errno == EWOULDBLOCK;
    close(fd);
    return busy ? LockResult::Busy : LockResult::Unsupported;
  }
  lock.handle = fd;
  return LockResult::Held;
}

void UnlockFolder(FolderLock& lock) {
  if (lock.handle < 0) return;
  close(static_cast<int>(lock.handle));
  // Marks the lock as not held, so a second call does nothing.
  lock.handle = -1;
}

}  // namespace camdrop::platform
