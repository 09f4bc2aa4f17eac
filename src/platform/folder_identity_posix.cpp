// Linux: folders told apart by device and inode.
#include "platform/folder_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace camdrop::platform {
namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool IsWithinFolder(const std::string& path, const std::string& root) {
  struct stat rootStat {};
  if (stat(root.c_str(), &rootStat) != 0) return false;
  // O_PATH: a folder that can't be listed is still climbed.
  int current = open(path.c_str(), O_PATH | O_CLOEXEC);
  if (current < 0) return false;
  bool within = false;
  struct stat here {};
  // ".." of the file system's root is the root itself; the bound is for a tree that keeps
  // changing under the climb.
  for (int level = 0; level < 4096 && fstat(current, &here) == 0; ++level) {
    if (SameFile(here, rootStat)) {
      within = true;
      break;
    }
    int parent = openat(current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat above {};
    if (parent < 0 || fstat(parent, &above) != 0 || SameFile(above, here)) {
      if (parent >= 0) close(parent);
      break;
    }
    close(current);
    current = parent;
  }
  close(current);
  return within;
}

}  // namespace camdrop::platform
