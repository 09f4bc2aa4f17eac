// Chosen blocks of a file read straight from the disk, past the cache, from several threads
// at once: the read-back of blocks changed in place, without first dropping every page of
// the file that the cache holds (for a large file that drop takes longer than the reads).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/disk_blocks.h"

namespace camdrop::platform {

class DirectBlockReader {
 public:
  DirectBlockReader() = default;
  ~DirectBlockReader();
  DirectBlockReader(DirectBlockReader&& other) noexcept;
  DirectBlockReader& operator=(DirectBlockReader&& other) noexcept;

  bool IsOpen() const { return handle_ != kClosed; }
  // Not open because the file system can't read past its cache (or, on Windows, always):
  // DiskBlockReader reads the blocks instead.
  bool Unsupported() const { return unsupported_; }

  // Linux: opened with O_DIRECT; a read waits for the changes in its block to reach the
  // disk and then reads the block from there. Windows: never open, and Unsupported (the
  // reads of DiskBlockReader are unbuffered already).
  static DirectBlockReader Open(const std::string& path);

  // Flushes the file's data to the disk (fdatasync), as DiskBlockReader::Open does: a file
  // that can't be written out is not to be read back at all. False when the flush failed.
  bool Flush() const;

  // As DiskBlockReader::ReadBlock: the block at `offset` (a multiple of kDiskBlock) into
  // `block` (page-aligned, kDiskBlock bytes). Safe to call from several threads at once.
  std::int64_t ReadBlock(std::uint64_t offset, std::uint8_t* block) const;

  // What ReadBlocks hands on for each block: its index in `offsets`, the bytes read (as
  // ReadBlock's answer) and the block.
  using BlockRead = std::function<void(std::size_t index, std::int64_t got, const std::uint8_t*)>;

  // Reads the blocks at `offsets` (each as ReadBlock would) many at once from this one
  // thread, handing each on to `take` as it arrives, in any order: the disk gets as many
  // reads as its queue takes without a thread for each. Linux: io_uring. False, with
  // nothing read, when the system can't (no io_uring, or Windows): ReadBlock then.
  bool ReadBlocks(const std::uint64_t* offsets, std::size_t count, const BlockRead& take) const;

 private:
  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;
  bool unsupported_ = false;
};

}  // namespace camdrop::platform
