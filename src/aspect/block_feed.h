// A stream handed from one thread, block by block as it is read, to a reader on another:
// the blocks wait in memory until the reader has passed them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <vector>

#include "mpeg/reader_source.h"

namespace camdrop {

class BlockFeed final : public ReaderSource {
 public:
  // `length`: what the stream is expected to hold, its Length until it has ended.
  explicit BlockFeed(std::int64_t length) : expected_(length) {}

  // The writer's side. The next bytes of the stream. Waits while the reader is far behind,
  // so that the blocks held stay few; once the reader has closed, they are dropped.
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

  // Bytes held at most before Append waits for the reader.
  static constexpr std::size_t kMostHeld = 16u << 20;

 private:
  struct Block {
    std::int64_t offset;
    std::vector<std::uint8_t> bytes;
  };

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Block> blocks_;
  std::size_t held_ = 0;   // bytes in blocks_
  std::int64_t end_ = 0;   // offset just past the last byte appended
  std::int64_t expected_;  // the stream's length until it has ended
  bool finished_ = false;
  bool abandoned_ = false;
  bool closed_ = false;
  bool readerWaits_ = false;  // the reader waits for bytes: the writer must not wait for it
};

}  // namespace camdrop
