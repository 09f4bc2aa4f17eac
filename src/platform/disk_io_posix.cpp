// Linux write-behind.
#include "platform/disk_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace camdrop::platform {

bool StartWriteOut(std::FILE* file, std::uint64_t offset, std::uint64_t length) {
  if (sync_file_range(fileno(file), static_cast<off64_t>(offset), static_cast<off64_t>(length),
                      SYNC_FILE_RANGE_WRITE) == 0) {
    return true;
  }
  return errno != EIO && errno != ENOSPC;  // no ranges on this file: the flush does it
}

namespace {

// Drops the clean cached pages of `fd` before `end`, so the next read of them goes to the
// disk. From the start each time: a range of just the bytes last read would leave every
// large folio that straddles one of its ends, which with 1 MiB reads is most of them.
// Pages already gone cost the call next to nothing.
void DropCachedPagesBefore(int fd, std::uint64_t end) {
  posix_fadvise(fd, 0, static_cast<off_t>(end), POSIX_FADV_DONTNEED);
}

}  // namespace

void ForgetReadBytes(std::FILE* file, std::uint64_t end) {
  DropCachedPagesBefore(fileno(file), end);
}

bool PushToDisk(std::FILE* file, WriteBehind& state, std::uint64_t written) {
  if (state.unsupported) {
    state.started = state.onDisk = written;
    return true;
  }
  const int fd = fileno(file);
  while (written - state.started >= kWriteBehindWindow) {
    const std::uint64_t start = state.started;
    if (sync_file_range(fd, static_cast<off64_t>(start), kWriteBehindWindow,
                        SYNC_FILE_RANGE_WRITE) != 0) {
      if (errno == EIO || errno == ENOSPC) return false;
      state.unsupported = true;  // ESPIPE, EINVAL, ENOSYS: no ranges on this file
      state.started = state.onDisk = written;
      return true;
    }
    state.started = start + kWriteBehindWindow;
    // The window before this one has had a window's time to reach the disk: wait for it.
    if (start > state.onDisk) {
      if (sync_file_range(
              fd, static_cast<off64_t>(state.onDisk), static_cast<off64_t>(start - state.onDisk),
              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) !=
          0) {
        return false;
      }
      state.onDisk = start;
    }
  }
  return true;
}

}  // namespace camdrop::platform
