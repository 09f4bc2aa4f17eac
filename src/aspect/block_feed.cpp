#include "aspect/block_feed.h"

#include <algorithm>
#include <cstring>

namespace camdrop {

void BlockFeed::Append(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return closed_ || readerWaits_ || held_ < kMostHeld; });
  if (closed_) return;
  blocks_.push_back(Block{end_, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
  held_ += bytes.size();
  end_ += static_cast<std::int64_t>(bytes.size());
  changed_.notify_all();
}

void BlockFeed::Finish() {
  std::lock_guard lock(mutex_);
  finished_ = true;
  changed_.notify_all();
}

void BlockFeed::Abandon() {
  std::lock_guard lock(mutex_);
  abandoned_ = true;
  changed_.notify_all();
}

void BlockFeed::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  blocks_.clear();
  held_ = 0;
  changed_.notify_all();
}

std::int64_t BlockFeed::Read(std::int64_t offset, std::uint8_t* to, std::size_t count) {
  std::unique_lock lock(mutex_);
  const std::int64_t wanted = offset + static_cast<std::int64_t>(count);
  readerWaits_ = true;
  changed_.notify_all();
  changed_.wait(lock, [&] { return end_ >= wanted || finished_ || abandoned_; });
  readerWaits_ = false;
  if (end_ < wanted && !finished_) return -1;
  std::size_t got = 0;
  for (const Block& block : blocks_) {
    const std::int64_t blockEnd = block.offset + static_cast<std::int64_t>(block.bytes.size());
    const std::int64_t at = offset + static_cast<std::int64_t>(got);
    if (blockEnd <= at) continue;
    if (block.offset > at || got == count) break;
    const auto from = static_cast<std::size_t>(at - block.offset);
    const std::size_t take = std::min(count - got, block.bytes.size() - from);
    std::memcpy(to + got, block.bytes.data() + from, take);
    got += take;
  }
  return static_cast<std::int64_t>(got);
}

void BlockFeed::Consumed(std::int64_t offset) {
  std::lock_guard lock(mutex_);
  bool dropped = false;
  while (!blocks_.empty() &&
         blocks_.front().offset + static_cast<std::int64_t>(blocks_.front().bytes.size()) <=
             offset) {
    held_ -= blocks_.front().bytes.size();
    blocks_.pop_front();
    dropped = true;
  }
  if (dropped) changed_.notify_all();
}

std::int64_t BlockFeed::Length() {
  std::lock_guard lock(mutex_);
  return finished_ ? end_ : std::max(expected_, end_);
}

}  // namespace camdrop
