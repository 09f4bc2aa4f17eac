// Linux: blocks read from the disk once the file's cached pages are dropped.
#include "platform/disk_blocks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace camdrop::platform {

DiskBlockReader::~DiskBlockReader() {
  if (IsOpen()) close(static_cast<int>(handle_));
}

DiskBlockReader::DiskBlockReader(DiskBlockReader&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)) {}

DiskBlockReader& DiskBlockReader::operator=(DiskBlockReader&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) close(static_cast<int>(handle_));
    handle_ = std::exchange(other.handle_, kClosed);
  }
  return *this;
}

DiskBlockReader DiskBlockReader::Open(const std::string& path) {
  DiskBlockReader reader;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return reader;
  // Dirty pages can't be dropped: they are written out first, and a file that can't be
  // written out is not read back at all.
  if (fdatasync(fd) != 0) {
    close(fd);
    return reader;
  }
  reader.handle_ = fd;
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
  return reader;
}

void DiskBlockReader::Prefetch(std::uint64_t offset) {
  posix_fadvise(static_cast<int>(handle_), static_cast<off_t>(offset), kDiskBlock,
                POSIX_FADV_WILLNEED);
}

std::int64_t DiskBlockReader::ReadBlock(std::uint64_t offset, std::uint8_t* block) {
  const int fd = static_cast<int>(handle_);
  std::size_t done = 0;
  while (done < kDiskBlock) {
    ssize_t got = pread(fd, block + done, kDiskBlock - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(done);
}

}  // namespace camdrop::platform
