// Win32: DiskBlockReader's reads are unbuffered already; this reader is never open.
#include "platform/direct_blocks.h"

#include <utility>

namespace camdrop::platform {

// Holds no handle and touches no file: Open only marks the reader unsupported, and the flush and
// read calls just report failure.
DirectBlockReader::~DirectBlockReader() = default;

DirectBlockReader::DirectBlockReader(DirectBlockReader&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)), unsupported_(other.unsupported_) {}

// Nothing to close first, and self-assignment is harmless, since handle_ is kClosed on both sides.
DirectBlockReader& DirectBlockReader::operator=(DirectBlockReader&& other) noexcept {
  handle_ = std::exchange(other.handle_, kClosed);
  unsupported_ = other.unsupported_;
  return *this;
}

DirectBlockReader DirectBlockReader::Open(const std::string&) {
  DirectBlockReader reader;
  // Set even for a missing path, which is never looked at.
  reader.unsupported_ = true;
  return reader;
}

bool DirectBlockReader::Flush() const { return false; }

std::int64_t DirectBlockReader::ReadBlock(std::uint64_t, std::uint8_t*) const { return -1; }

// False even for a count of 0, and `take` is never called.
bool DirectBlockReader::ReadBlocks(const std::uint64_t*, std::size_t, const BlockRead&) const {
  return false;
}

}  // namespace camdrop::platform
