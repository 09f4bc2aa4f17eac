/*
 * Makes folders and files that only their owner can open, building missing parents first and
 * leaving the permissions of existing folders alone.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/private_file.h"

#include "platform/file_create_posix.h"

namespace camdrop::platform {

bool CreatePrivateFolders(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::size_t slash = path.find_last_of('/');
  // A slash at position 0 is the root, which needs no making.
  if (slash != std::string::npos && slash > 0 && !CreatePrivateFolders(path.substr(0, slash))) {
    return false;
  }
  // Another program making the same folder meanwhile is as good as making it.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // EEXIST may also mean a file, so the kind is checked again.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::FILE* CreatePrivateFile(const std::string& path) { return CreateNewFileWithMode(path, 0600); }

}  // namespace camdrop::platform
