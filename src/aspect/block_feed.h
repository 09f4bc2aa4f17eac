// A stream handed from one thread, block by block as it is read, to a reader on another:
// the blocks wait in memory until the reader has passed them. The writer may read each
// block straight into the feed's own memory, so that handing it on copies nothing.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <vector>

#include "common/aligned_buffer.h"
#include "mpeg/reader_source.h"

namespace camdrop {

class BlockFeed final : public ReaderSource {
 public:
  // `length`: what the stream is expected to hold, its Length until it has ended.
  explicit BlockFeed(std::int64_t length) : expected_(length) {}

  // The writer's side. Page-aligned memory of `size` bytes for the next block, lent until
  // the next Append; empty when there is no memory for it. Waits while the reader is far
  // behind, so that the blocks held stay few.
  std::span<std::uint8_t> Space(std::size_t size);
  // The next bytes of the stream: in the memory the last Space lent, or copied from
  // elsewhere. Once the reader has closed, they are dropped.
  void Append(std::span<const std::uint8_t> bytes);
  // The stream ends here.
  void Finish();
  // The rest of the stream can't be had: the reader's next wait for it fails.
  void Abandon();

  // The reader's side. Wants nothing more: the writer no longer waits for it.
  void Close();
  std::int64_t Read(std::int64_t offset, std::uint8_t* to, std::size_t count) override;
  void Consumed(std::int64_t offset) override;
  std::int64_t Length() override;

  // Memory held at most before the writer waits for the reader.
  static constexpr std::size_t kMostHeld = 16u << 20;

 private:
  struct Memory {
    AlignedBuffer bytes;
    std::size_t size = 0;
  };
  struct Block {
    std::int64_t offset = 0;
    std::size_t count = 0;
    Memory memory;
    std::size_t weight = 0;  // what it counts in held_: its memory, at least a page
  };

  // Memories kept for the next blocks, at most: enough for a writer of even blocks.
  static constexpr std::size_t kMostFree = 16;

  bool WriterMayGoOn() const { return closed_ || readerWaits_ || held_ < kMostHeld; }
  Memory Take(std::size_t size);  // with the lock held

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Block> blocks_;
  std::vector<Memory> free_;  // memory of blocks the reader has passed, for the next ones
  Memory lent_;               // the memory of the last Space
  std::size_t held_ = 0;      // the weight of blocks_
  std::int64_t end_ = 0;      // offset just past the last byte appended
  std::int64_t expected_;     // the stream's length until it has ended
  bool finished_ = false;
  bool abandoned_ = false;
  bool closed_ = false;
  bool readerWaits_ = false;  // the reader waits for bytes: the writer must not wait for it
};

}  // namespace camdrop
