// Linux write-behind and read-back.
#include "platform/disk_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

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

ReadBackFile::~ReadBackFile() {
  if (IsOpen()) close(static_cast<int>(handle_));
}

ReadBackFile::ReadBackFile(ReadBackFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)), position_(other.position_) {}

ReadBackFile& ReadBackFile::operator=(ReadBackFile&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) close(static_cast<int>(handle_));
    handle_ = std::exchange(other.handle_, kClosed);
    position_ = other.position_;
  }
  return *this;
}

ReadBackFile ReadBackFile::Open(const std::string& path) {
  ReadBackFile file;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return file;
  // Pages that are still dirty can't be dropped: they are written out first, and a file
  // that can't be written out is not read back at all. Reading with O_DIRECT instead
  // would be as sure but a third as fast, a block at a time without read-ahead.
  if (fdatasync(fd) != 0) {
    close(fd);
    return file;
  }
  file.handle_ = fd;
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);  // the whole file, so every piece goes
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return file;
}

std::int64_t ReadBackFile::Read(std::uint8_t* block, std::size_t count) {
  const int fd = static_cast<int>(handle_);
  std::size_t done = 0;
  while (done < count) {
    ssize_t got = read(fd, block + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  // What was read leaves the cache again: a later read-back of it goes to the disk too,
  // and a whole card's copies don't push other programs' pages out.
  position_ += done;
  if (done > 0) DropCachedPagesBefore(fd, position_);
  return static_cast<std::int64_t>(done);
}

}  // namespace camdrop::platform
