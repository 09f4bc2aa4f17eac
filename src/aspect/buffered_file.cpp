/*
 * Reads and patches a file through one large buffer over a C stream. The logical position is kept
 * apart from the stream's own, so a seek within the buffered bytes costs no file access. Peek
 * refills when the buffer is used up, and Read is a loop of Peek and Skip. Writes go straight to
 * the stream, then either update the buffer or drop it. Throughout, bufferStart_ + readIndex_
 * equals position_.
 */
#include "aspect/buffered_file.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "platform/files.h"

namespace camdrop {

namespace {

std::atomic<std::size_t> firstRefill{BufferedFile::kFirstRefill};
std::atomic<std::size_t> refillCapacity{BufferedFile::kCapacity};

}  // namespace

// Both sizes are kept at 1 or more, because a refill of 0 bytes would look like the end of the
// file. A capacity of 4 with the default first size gives 4 for both.
void BufferedFile::SetRefillSizes(RefillSizes sizes) {
  const std::size_t capacity = std::max<std::size_t>(sizes.capacity, 1);
  refillCapacity = capacity;
  firstRefill = std::clamp<std::size_t>(sizes.first, 1, capacity);
}

BufferedFile::RefillSizes BufferedFile::CurrentRefillSizes() {
  return RefillSizes{firstRefill.load(), refillCapacity.load()};
}

std::unique_ptr<BufferedFile> BufferedFile::Open(const std::string& path, const char* mode) {
  const RefillSizes sizes = CurrentRefillSizes();
  std::FILE* file = platform::OpenFile(path, mode);
  if (file == nullptr) return nullptr;
  AlignedBuffer buffer = MakeAlignedBuffer(sizes.capacity);
  if (!buffer) {
    // No object owns the stream yet, so it is closed by hand.
    std::fclose(file);
    return nullptr;
  }
  return std::unique_ptr<BufferedFile>(new BufferedFile(file, std::move(buffer), sizes));
}

BufferedFile::BufferedFile(std::FILE* file, AlignedBuffer buffer, RefillSizes sizes)
    : file_(file), buffer_(std::move(buffer)), capacity_(sizes.capacity), nextRefill_(sizes.first) {}

BufferedFile::~BufferedFile() { Close(); }

bool BufferedFile::Close() {
  if (file_ == nullptr) return true;
  bool ok = std::fclose(file_) == 0;
  // Cleared even when fclose fails, since the stream can't be used again; the destructor's Close
  // then does nothing.
  file_ = nullptr;
  return ok;
}

void BufferedFile::DiscardBuffer() {
  bufferStart_ = position_;
  readIndex_ = 0;
  bytesInBuffer_ = 0;
}

std::size_t BufferedFile::Refill() {
  DiscardBuffer();
  if (file_ == nullptr) return 0;
  // Reads that follow each other find the stream already in place and need no seek.
  if (streamPosition_ != position_) {
    if (!platform::SeekFile(file_, position_, SEEK_SET)) {
      streamPosition_ = -1;
      return 0;
    }
  }
  std::size_t got = std::fread(buffer_.get(), 1, nextRefill_, file_);
  // With the default sizes, refills grow from 64 KiB by doubling to 4 MiB, then stay at 5 MiB. A
  // seek does not start the growth again.
  nextRefill_ = std::min(nextRefill_ * 2, capacity_);
  bytesInBuffer_ = got;
  streamPosition_ = position_ + static_cast<std::int64_t>(got);
  // At the end of the file the stream's end flag is set; clear it so that the next read
  // tries the file again, as a fresh read would.
  if (got == 0) std::clearerr(file_);
  return got;
}

std::span<const std::uint8_t> BufferedFile::Peek() {
  if (readIndex_ == bytesInBuffer_ && Refill() == 0) return {};
  return {buffer_.get() + readIndex_, bytesInBuffer_ - readIndex_};
}

// A count past the buffered bytes would carry readIndex_ beyond bytesInBuffer_, and Peek's test
// for equality would miss it.
void BufferedFile::Skip(std::size_t count) {
  readIndex_ += count;
  position_ += static_cast<std::int64_t>(count);
}

std::size_t BufferedFile::Read(void* destination, std::size_t count) {
  auto* out = static_cast<std::uint8_t*>(destination);
  std::size_t delivered = 0;
  while (delivered < count) {
    std::span<const std::uint8_t> bytes = Peek();
    if (bytes.empty()) return 0;
    std::size_t chunk = std::min(bytes.size(), count - delivered);
    std::memcpy(out + delivered, bytes.data(), chunk);
    Skip(chunk);
    delivered += chunk;
  }
  return delivered;
}

std::int64_t BufferedFile::Seek(std::int64_t offset, int origin) {
  std::int64_t target;
  switch (origin) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = position_ + offset; break;
    case SEEK_END:
      if (file_ == nullptr || !platform::SeekFile(file_, offset, SEEK_END)) {
        streamPosition_ = -1;
        return position_;
      }
      target = platform::TellFile(file_);
      // Finding the end really moves the stream, so its place is noted for the next refill to
      // compare.
      streamPosition_ = target;
      break;
    default: return position_;
  }
  if (target < 0) return position_;
  // Every buffered byte mirrors the file (writes update them), so a seek that stays
  // inside the buffer keeps it.
  if (target >= bufferStart_ && target <= bufferStart_ + static_cast<std::int64_t>(bytesInBuffer_)) {
    readIndex_ = static_cast<std::size_t>(target - bufferStart_);
    position_ = target;
  } else {
    position_ = target;
    DiscardBuffer();
  }
  return position_;
}

std::size_t BufferedFile::Write(const void* bytes, std::size_t count) {
  if (file_ == nullptr) return 0;
  // Unknown until the write succeeds, so after a failure the next refill seeks first.
  streamPosition_ = -1;
  // The flush makes a failed write (a full disk) show here rather than at close.
  if (!platform::SeekFile(file_, position_, SEEK_SET) ||
      std::fwrite(bytes, 1, count, file_) != count || std::fflush(file_) != 0) {
    std::clearerr(file_);
    DiscardBuffer();
    return 0;
  }
  std::int64_t end = position_ + static_cast<std::int64_t>(count);
  streamPosition_ = end;
  // Only a write wholly inside the buffer updates it: with bytes 0 to 99 buffered, 4 bytes at 98
  // end at 102, and the buffer is dropped.
  if (position_ >= bufferStart_ && end <= bufferStart_ + static_cast<std::int64_t>(bytesInBuffer_)) {
    std::memcpy(buffer_.get() + (position_ - bufferStart_), bytes, count);
    readIndex_ = static_cast<std::size_t>(end - bufferStart_);
    position_ = end;
  } else {
    position_ = end;
    DiscardBuffer();
  }
  return count;
}

}  // namespace camdrop
