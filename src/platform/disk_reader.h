// Reading a file as the disk holds it, not as the cache does: a copy read back whole, in
// order, and the blocks that a repair in place changed, read back where they lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace camdrop::platform {

// Reads are made in whole blocks of this size, at offsets that are multiples of it, into
// page-aligned memory (O_DIRECT and FILE_FLAG_NO_BUFFERING read whole sectors only).
inline constexpr std::size_t kDiskBlock = 4096;

// How a reader will be read: the whole file from its start (a copy's read-back), or chosen
// blocks far apart (the blocks a repair changed).
enum class DiskReadOrder { InOrder, Scattered };

class DiskReader {
 public:
  DiskReader() = default;
  ~DiskReader();
  DiskReader(DiskReader&& other) noexcept;
  DiskReader& operator=(DiskReader&& other) noexcept;

  bool IsOpen() const { return handle_ != kClosed; }

  // Opens `path` so that each byte read comes from the disk. Linux: the file's data is
  // flushed (fdatasync) first, so that what is not on the disk is not read back at all.
  // InOrder: its cached pages are dropped (posix_fadvise DONTNEED), before the first read
  // and behind every read. Scattered: opened with O_DIRECT, where a read waits for the
  // changes in its block to reach the disk and reads the block from there; on a file
  // system without direct reads, as InOrder but with read-ahead off. Windows:
  // FILE_FLAG_NO_BUFFERING, whose reads are the disk's already. Not open when the file
  // can't be opened (or, on Linux, flushed).
  static DiskReader Open(const std::string& path, DiskReadOrder order);

  // Reads the next bytes into `block` (page-aligned, `count` a multiple of kDiskBlock):
  // the number read, fewer than `count` only at the end, or -1 on error.
  std::int64_t Read(std::uint8_t* block, std::size_t count);

  // Reads the block at `offset` (a multiple of kDiskBlock) into `block` (page-aligned,
  // kDiskBlock bytes): the number of bytes read, fewer than kDiskBlock only at the end of
  // the file, or -1 on error. Safe to call from several threads at once.
  std::int64_t ReadBlock(std::uint64_t offset, std::uint8_t* block) const;

  // What ReadBlocks hands on for each block: its index in `offsets`, the bytes read (as
  // ReadBlock's answer) and the block (null when there was no memory for it).
  using BlockRead = std::function<void(std::size_t index, std::int64_t got, const std::uint8_t*)>;

  // Reads the blocks at `offsets` (each as ReadBlock would) and hands each on to `take`
  // once, in any order, with the disk given many of them to read at once. Linux with
  // direct reads: io_uring, many reads in flight from this one thread. Elsewhere, or
  // when the system has no io_uring: every block is asked for ahead (posix_fadvise
  // WILLNEED where the cache is used; nothing on Windows), then read one by one.
  void ReadBlocks(const std::uint64_t* offsets, std::size_t count, const BlockRead& take) const;

 private:
  // Reads the blocks many at once where the system can; false, with nothing read, where
  // it can't.
  bool ReadTogether(const std::uint64_t* offsets, std::size_t count, const BlockRead& take) const;
  // Asks for the block at `offset` to be read into the cache ahead of its ReadBlock.
  void Prefetch(std::uint64_t offset) const;

  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;
  std::uint64_t position_ = 0;  // where Read goes on
  bool direct_ = false;         // Linux: O_DIRECT, past the cache
};

}  // namespace camdrop::platform
