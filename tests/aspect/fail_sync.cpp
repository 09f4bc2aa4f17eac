// Preloaded into the flush test: fsync and fdatasync fail with EIO on every file whose
// name ends with $CAMDROP_FAIL_SYNC_NAME, as a failing disk would; other files are synced.
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>

namespace {

bool ShouldFail(int fd) {
  const char* name = getenv("CAMDROP_FAIL_SYNC_NAME");
  if (name == nullptr || *name == '\0') return false;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  ssize_t length = readlink(link, target, sizeof target - 1);
  if (length <= 0) return false;
  target[length] = '\0';
  const size_t n = strlen(name);
  return static_cast<size_t>(length) >= n && strcmp(target + length - n, name) == 0;
}

using SyncFunction = int (*)(int);

int Forward(const char* symbol, int fd) {
  auto real = reinterpret_cast<SyncFunction>(dlsym(RTLD_NEXT, symbol));
  return real != nullptr ? real(fd) : 0;
}

}  // namespace

extern "C" int fsync(int fd) {
  if (ShouldFail(fd)) {
    errno = EIO;
    return -1;
  }
  return Forward("fsync", fd);
}

extern "C" int fdatasync(int fd) {
  if (ShouldFail(fd)) {
    errno = EIO;
    return -1;
  }
  return Forward("fdatasync", fd);
}
