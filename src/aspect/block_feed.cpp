/*
 * Passes a byte stream from a writer thread to a reader thread through a queue of memory blocks,
 * with one mutex guarding the state and one condition variable waking both sides. The writer fills
 * what Space lends and hands it over with Append, then ends with Finish or Abandon. The reader
 * copies bytes out with Read and gives blocks up with Consumed, which recycles their memory and
 * lets a waiting writer go on.
 */
#include "aspect/block_feed.h"

#include <algorithm>
#include <cstring>

namespace camdrop {
namespace {

constexpr std::size_t kPageBytes = 4096;
// The least memory a block of copied bytes takes.
constexpr std::size_t kCopiedBlockBytes = 64 * 1024;

}  // namespace

BlockFeed::Memory BlockFeed::Take(std::size_t size) {
  // First fit: the memory returned may be larger than asked for, and its size stays the real one.
  for (auto it = free_.begin(); it != free_.end(); ++it) {
    if (it->size < size) continue;
    Memory memory = std::move(*it);
    free_.erase(it);
    return memory;
  }
  Memory memory{MakeAlignedBuffer(size), size};
  if (!memory.bytes) memory.size = 0;
  return memory;
}

std::span<std::uint8_t> BlockFeed::Space(std::size_t size) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return WriterMayGoOn(); });
  // Memory lent but not yet appended is lent again if it is large enough.
  if (!lent_.bytes || lent_.size < size) lent_ = Take(size);
  if (!lent_.bytes) return {};
  return {lent_.bytes.get(), size};
}

void BlockFeed::Append(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return WriterMayGoOn(); });
  if (closed_) return;
  Block block{end_, bytes.size(), {}};
  // Lent memory is known by its start address; a span that begins further in is copied.
  if (lent_.bytes && bytes.data() == lent_.bytes.get() && bytes.size() <= lent_.size) {
    block.memory = std::move(lent_);
    lent_ = {};
  } else {
    // Bytes copied in go on at the end of the last block while it has room, so that a
    // writer of small pieces takes few allocations.
    if (!blocks_.empty()) {
      Block& last = blocks_.back();
      // A fresh 64 KiB block takes 65 pieces of 1,000 bytes; the 66th needs another. held_ stays
      // as it is, since the whole memory was counted at the start.
      if (last.memory.size - last.count >= bytes.size()) {
        std::memcpy(last.memory.bytes.get() + last.count, bytes.data(), bytes.size());
        last.count += bytes.size();
        end_ += static_cast<std::int64_t>(bytes.size());
        changed_.notify_all();
        return;
      }
    }
    block.memory = Take(std::max(bytes.size(), kCopiedBlockBytes));
    if (!block.memory.bytes) {
      // No memory to hold it: the reader can't have the stream.
      abandoned_ = true;
      changed_.notify_all();
      return;
    }
    std::memcpy(block.memory.bytes.get(), bytes.data(), bytes.size());
  }
  // A block weighs its memory, however few bytes it holds.
  block.weight = std::max<std::size_t>(block.memory.size, kPageBytes);
  held_ += block.weight;
  blocks_.push_back(std::move(block));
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
  // lent_ is left alone, as the writer may be filling it without the lock.
  closed_ = true;
  blocks_.clear();
  free_.clear();
  held_ = 0;
  changed_.notify_all();
}

std::int64_t BlockFeed::Read(std::int64_t offset, std::uint8_t* to, std::size_t count) {
  std::unique_lock lock(mutex_);
  const std::int64_t wanted = offset + static_cast<std::int64_t>(count);
  // Lifts the limit on held memory: a read that needs more than the blocks held would otherwise
  // wait for a writer that waits for it.
  readerWaits_ = true;
  changed_.notify_all();
  changed_.wait(lock, [&] { return end_ >= wanted || finished_ || abandoned_; });
  readerWaits_ = false;
  // After Finish a read past the end comes back short; after Abandon it fails, unless all its
  // bytes had already arrived.
  if (end_ < wanted && !finished_) return -1;
  std::size_t got = 0;
  for (const Block& block : blocks_) {
    const std::int64_t blockEnd = block.offset + static_cast<std::int64_t>(block.count);
    const std::int64_t at = offset + static_cast<std::int64_t>(got);
    if (blockEnd <= at) continue;
    if (block.offset > at || got == count) break;
    // Reading 100 bytes at 150 from blocks 0-200 and 200-400 takes 50 from index 150, then 50 from
    // index 0.
    const auto from = static_cast<std::size_t>(at - block.offset);
    const std::size_t take = std::min(count - got, block.count - from);
    std::memcpy(to + got, block.memory.bytes.get() + from, take);
    got += take;
  }
  return static_cast<std::int64_t>(got);
}

void BlockFeed::Consumed(std::int64_t offset) {
  std::lock_guard lock(mutex_);
  bool dropped = false;
  // A block passed only in part stays whole.
  while (!blocks_.empty() &&
         blocks_.front().offset + static_cast<std::int64_t>(blocks_.front().count) <= offset) {
    held_ -= blocks_.front().weight;
    // Kept for the next blocks, whose pages are then the process's already.
    if (free_.size() < kMostFree) free_.push_back(std::move(blocks_.front().memory));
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
