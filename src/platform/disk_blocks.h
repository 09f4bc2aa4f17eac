// Chosen blocks of a file read as the disk holds them, not as the cache does, so that bytes
// just changed in place can be checked where they lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace camdrop::platform {

// Blocks are read whole, at offsets that are multiples of this, into page-aligned memory
// (FILE_FLAG_NO_BUFFERING reads whole sectors only).
inline constexpr std::size_t kDiskBlock = 4096;

class DiskBlockReader {
 public:
  DiskBlockReader() = default;
  ~DiskBlockReader();
  DiskBlockReader(DiskBlockReader&& other) noexcept;
  DiskBlockReader& operator=(DiskBlockReader&& other) noexcept;

  bool IsOpen() const { return handle_ != kClosed; }

  // Linux: the file's data is flushed (fdatasync) and all its cached pages dropped
  // (posix_fadvise DONTNEED), so that each block read afterwards comes from the disk; read-
  // ahead is turned off, the blocks lying far apart. Windows: FILE_FLAG_NO_BUFFERING. Not
  // open when the file can't be opened (or, on Linux, flushed).
  static DiskBlockReader Open(const std::string& path);

  // Asks for the block at `offset` to be read from the disk ahead of its ReadBlock, so that
  // the disk gets many blocks to read at once and in its own order. Linux: posix_fadvise
  // WILLNEED, which reads into the cache whose pages Open dropped. Windows: nothing.
  void Prefetch(std::uint64_t offset);

  // Reads the block at `offset` (a multiple of kDiskBlock) into `block` (page-aligned,
  // kDiskBlock bytes): the number of bytes read, fewer than kDiskBlock only at the end of
  // the file, or -1 on error.
  std::int64_t ReadBlock(std::uint64_t offset, std::uint8_t* block);

 private:
  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;
};

}  // namespace camdrop::platform
