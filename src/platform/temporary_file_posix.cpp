#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/temporary_file.h"
#include "platform/temporary_hold.h"

namespace camdrop::platform {

std::FILE* CreateHeldFile(const std::string& path, TemporaryFile& temporary, bool ownerOnly) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                ownerOnly ? 0600 : 0666);
  if (fd < 0) return nullptr;
  // Taken before the first byte, so that a job that finds the lock free knows that no job
  // writes the file. Where the file system refuses locks it stays unlocked, and other jobs,
  // refused too, leave it alone.
  flock(fd, LOCK_EX | LOCK_NB);
  // A second descriptor of the same open file keeps the lock once the stream is closed.
  struct stat st {};
  int hold = fstat(fd, &st) == 0 ? fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
  std::FILE* file = hold >= 0 ? fdopen(fd, "wb") : nullptr;
  if (file == nullptr) {
    int error = errno;
    if (hold >= 0) close(hold);
    close(fd);
    unlink(path.c_str());
    errno = error;
    return nullptr;
  }
  temporary.hold = hold;
  temporary.device = static_cast<std::uint64_t>(st.st_dev);
  temporary.index = static_cast<std::uint64_t>(st.st_ino);
  return file;
}

bool IsStillTemporary(const TemporaryFile& temporary) {
  struct stat st {};
  return !temporary.path.empty() && lstat(temporary.path.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_dev) == temporary.device &&
         static_cast<std::uint64_t>(st.st_ino) == temporary.index;
}

void ReleaseHold(TemporaryFile& temporary) {
  if (temporary.hold < 0) return;
  close(static_cast<int>(temporary.hold));
  temporary.hold = -1;
}

bool RemoveUnlessHeld(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A link under the name leads to some other file: it is removed, not followed.
    if (errno == ELOOP) return unlink(path.c_str()) == 0;
    return errno == ENOENT;
  }
  struct stat held {};
  struct stat named {};
  // A lock that is taken says that no job holds the file; one that is busy, or refused by
  // the file system, leaves it.
  bool removable = fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
                   flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(path.c_str(), &named) == 0 &&
                   named.st_dev == held.st_dev && named.st_ino == held.st_ino;
  bool removed = removable && unlink(path.c_str()) == 0;
  close(fd);
  return removed;
}

}  // namespace camdrop::platform
