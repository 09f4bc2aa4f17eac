// Linux: blocks read with O_DIRECT, which goes to the disk whatever the cache holds.
#include "platform/direct_blocks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace camdrop::platform {

DirectBlockReader::~DirectBlockReader() {
  if (IsOpen()) close(static_cast<int>(handle_));
}

DirectBlockReader::DirectBlockReader(DirectBlockReader&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)), unsupported_(other.unsupported_) {}

DirectBlockReader& DirectBlockReader::operator=(DirectBlockReader&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) close(static_cast<int>(handle_));
    handle_ = std::exchange(other.handle_, kClosed);
    unsupported_ = other.unsupported_;
  }
  return *this;
}

DirectBlockReader DirectBlockReader::Open(const std::string& path) {
  DirectBlockReader reader;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECT);
  if (fd < 0) {
    reader.unsupported_ = errno == EINVAL;  // a file system without direct reads
    return reader;
  }
  reader.handle_ = fd;
  return reader;
}

bool DirectBlockReader::Flush() const { return fdatasync(static_cast<int>(handle_)) == 0; }

std::int64_t DirectBlockReader::ReadBlock(std::uint64_t offset, std::uint8_t* block) const {
  const int fd = static_cast<int>(handle_);
  std::size_t done = 0;
  while (done < kDiskBlock) {
    // Direct reads go in whole blocks: one that ends early is at the end of the file.
    const ssize_t got =
        pread(fd, block + done, kDiskBlock - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    done += static_cast<std::size_t>(got);
    if (got == 0 || done % kDiskBlock != 0) break;
  }
  return static_cast<std::int64_t>(done);
}

}  // namespace camdrop::platform
