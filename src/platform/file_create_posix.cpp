/*
 * Creating and moving leave the test for an existing name to the system call that takes the name,
 * so nothing can slip in between a check and the act. Outcomes are told apart by errno.
 */
#include "platform/file_create.h"
#include "platform/file_create_posix.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

MoveResult MoveNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return MoveResult::Moved;
  }
  if (errno == EEXIST) return MoveResult::Exists;
  // Only these two lead to the hard link; a move across file systems (EXDEV), for one, is Failed
  // at once.
  if (errno != EINVAL && errno != ENOSYS) return MoveResult::Failed;
  // No such rename here: a hard link also fails on a name that exists, and the unlink then
  // leaves the one name.
  if (link(from.c_str(), to.c_str()) != 0) {
    return errno == EEXIST ? MoveResult::Exists : MoveResult::Failed;
  }
  if (unlink(from.c_str()) != 0) {
    // Takes the new link back, so that the file keeps only its old name.
    unlink(to.c_str());
    return MoveResult::Failed;
  }
  return MoveResult::Moved;
}

bool NameExists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

bool RemoveIfPresent(const std::string& path) {
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace camdrop::platform
