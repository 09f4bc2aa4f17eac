#include "platform/file_create.h"
#include "platform/file_create_posix.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace camdrop::platform {

std::FILE* CreateNewFileWithMode(const std::string& path, mode_t mode) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    // Kept because close and unlink may overwrite the reason fdopen failed.
    int error = errno;
    close(fd);
    unlink(path.c_str());
    errno = error;
  }
  return file;
}

std::FILE* CreateNewFile(const std::string& path) { return CreateNewFileWithMode(path, 0666); }

namespace {

// How a file system says that it has no such call at all, rather than that the call failed:
// FUSE file systems without a no-replace rename give EINVAL, FAT and exFAT through FUSE
// give EPERM for a hard link.
bool IsUnsupportedRename(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}
bool IsUnsupportedLink(int error) { return IsUnsupportedRename(error) || error == EPERM; }

}  // namespace

MoveResult MoveNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return MoveResult::Moved;
  }
  if (errno == EEXIST) return MoveResult::Exists;
  if (!IsUnsupportedRename(errno)) return MoveResult::Failed;
  // No such rename here: a hard link also fails on a name that exists, and the unlink then
  // leaves the one name.
  if (link(from.c_str(), to.c_str()) == 0) {
    if (unlink(from.c_str()) != 0) {
      unlink(to.c_str());
      return MoveResult::Failed;
    }
    return MoveResult::Moved;
  }
  if (errno == EEXIST) return MoveResult::Exists;
  if (!IsUnsupportedLink(errno)) return MoveResult::Failed;
  // Neither (FAT, exFAT): a plain rename once the name is seen to be free. The destination's
  // lock keeps other jobs out between the look and the rename.
  if (NameExists(to)) return MoveResult::Exists;
  return std::rename(from.c_str(), to.c_str()) == 0 ? MoveResult::Moved : MoveResult::Failed;
}

bool NameExists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

bool RemoveIfPresent(const std::string& path) {
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace camdrop::platform
