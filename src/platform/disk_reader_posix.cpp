// Linux: reads from the disk, past the cache (O_DIRECT) or behind a cache whose pages are
// dropped.
#include "platform/disk_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace camdrop::platform {
namespace {

// Drops the clean cached pages of `fd` before `end`, so the next read of them goes to the
// disk. From the start each time: a range of just the bytes last read would leave every
// large folio that straddles one of its ends, which with 1 MiB reads is most of them.
// Pages already gone cost the call next to nothing.
void DropCachedPagesBefore(int fd, std::uint64_t end) {
  posix_fadvise(fd, 0, static_cast<off_t>(end), POSIX_FADV_DONTNEED);
}

}  // namespace

DiskReader::~DiskReader() {
  if (IsOpen()) close(static_cast<int>(handle_));
}

DiskReader::DiskReader(DiskReader&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)),
      position_(other.position_),
      direct_(other.direct_) {}

DiskReader& DiskReader::operator=(DiskReader&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) close(static_cast<int>(handle_));
    handle_ = std::exchange(other.handle_, kClosed);
    position_ = other.position_;
    direct_ = other.direct_;
  }
  return *this;
}

DiskReader DiskReader::Open(const std::string& path, DiskReadOrder order) {
  DiskReader reader;
  int fd = -1;
  // Read in order, the cache's read-ahead makes a dropped page's reads three times as fast
  // as direct reads, a block at a time without it.
  if (order == DiskReadOrder::Scattered) {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECT);
    if (fd < 0 && errno != EINVAL) return reader;  // EINVAL: no direct reads here
    reader.direct_ = fd >= 0;
  }
  if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return reader;
  // Pages that are still dirty can't be dropped: they are written out first, and a file
  // that can't be written out is not read back at all.
  if (fdatasync(fd) != 0) {
    close(fd);
    return reader;
  }
  reader.handle_ = fd;
  if (!reader.direct_) {
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);  // the whole file, so every piece goes
    posix_fadvise(fd, 0, 0,
                  order == DiskReadOrder::InOrder ? POSIX_FADV_SEQUENTIAL : POSIX_FADV_RANDOM);
  }
  return reader;
}

std::int64_t DiskReader::Read(std::uint8_t* block, std::size_t count) {
  const int fd = static_cast<int>(handle_);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = pread(fd, block + done, count - done, static_cast<off_t>(position_ + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
    if (direct_ && done % kDiskBlock != 0) break;  // a direct read ends early at the end
  }
  // What was read leaves the cache again: a later read-back of it goes to the disk too,
  // and a whole card's copies don't push other programs' pages out.
  position_ += done;
  if (done > 0 && !direct_) DropCachedPagesBefore(fd, position_);
  return static_cast<std::int64_t>(done);
}

std::int64_t DiskReader::ReadBlock(std::uint64_t offset, std::uint8_t* block) const {
  const int fd = static_cast<int>(handle_);
  std::size_t done = 0;
  while (done < kDiskBlock) {
    const ssize_t got =
        pread(fd, block + done, kDiskBlock - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
    // Direct reads go in whole blocks: one that ends early is at the end of the file.
    if (direct_ && done % kDiskBlock != 0) break;
  }
  return static_cast<std::int64_t>(done);
}

void DiskReader::Prefetch(std::uint64_t offset) const {
  if (direct_) return;  // past the cache: nothing to fill
  posix_fadvise(static_cast<int>(handle_), static_cast<off_t>(offset), kDiskBlock,
                POSIX_FADV_WILLNEED);
}

}  // namespace camdrop::platform
