// A file read through a large buffer, with a logical position that reads, seeks and
// writes keep consistent, so a file can be searched and patched in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "common/aligned_buffer.h"

namespace camdrop {

class BufferedFile {
 public:
  static constexpr std::size_t kCapacity = 5 * 1024 * 1024;
  // The first refill is small and each later one twice the size, up to the capacity:
  // a test that finds its answer near the start of a file reads little of it.
  static constexpr std::size_t kFirstRefill = 64 * 1024;

  // The refill sizes that later opens take; tests and fuzzing make them small (a capacity
  // of a few bytes) so that refills come often; SetRefillSizes({}) brings back the
  // constants above.
  struct RefillSizes {
    std::size_t first = kFirstRefill;
    std::size_t capacity = kCapacity;
  };
  static void SetRefillSizes(RefillSizes sizes);
  static RefillSizes CurrentRefillSizes();

  // Opens `path` with a C stream mode ("rb" to read only, "r+b" to patch in place).
  // Nothing when the file can't be opened or the buffer can't be allocated.
  static std::unique_ptr<BufferedFile> Open(const std::string& path, const char* mode);

  ~BufferedFile();
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  // Copies `count` bytes into `destination` and returns `count`; 0 when the file ends
  // first, the bytes before the end then delivered and the position past them.
  std::size_t Read(void* destination, std::size_t count);

  // Moves the position (SEEK_SET, SEEK_CUR from the position, SEEK_END) and returns it.
  // A position that would fall before the start of the file is not taken.
  std::int64_t Seek(std::int64_t offset, int origin);

  // Writes `count` bytes at the position and returns `count`, or 0 when the file took
  // fewer (the position then stays). Buffered bytes that were overwritten are updated.
  std::size_t Write(const void* bytes, std::size_t count);

  std::int64_t Tell() const { return position_; }

  // The unread buffered bytes, refilling first when none are left; empty at the end of
  // the file. Skip(n), n at most their count, moves past the first n of them.
  std::span<const std::uint8_t> Peek();
  void Skip(std::size_t count);

  // Closes the stream; false when it could not write out what it held.
  bool Close();

 private:
  BufferedFile(std::FILE* file, AlignedBuffer buffer, RefillSizes sizes);
  std::size_t Refill();
  void DiscardBuffer();

  std::FILE* file_;
  AlignedBuffer buffer_;
  std::int64_t position_ = 0;
  std::int64_t bufferStart_ = 0;      // file offset of buffer_[0]
  std::int64_t streamPosition_ = -1;  // where the stream stands, -1 when unknown
  std::size_t readIndex_ = 0;
  std::size_t bytesInBuffer_ = 0;
  std::size_t capacity_;
  std::size_t nextRefill_;
};

}  // namespace camdrop
