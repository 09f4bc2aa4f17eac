/*
 * Builds a digest from a file's length and its two ends. The constructor fixes both ranges and
 * hashes the length, Take adds whichever bytes of a block fall inside them, and Digest answers
 * only when the furthest byte seen matches the length. CardSampleDigest drives the same sampler
 * from disk, so its result can equal one gathered during a copy. The hash runs in call order, so
 * blocks must come by rising offset without overlap.
 */
#include "copy/card_sample.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"

namespace camdrop {

// The tail never starts before the head ends, so no byte counts twice: 100 KiB gives 0-64 and
// 64-100, 200 KiB gives 0-64 and 136-200.
CardSampler::CardSampler(std::uint64_t length)
    : length_(length),
      headEnd_(std::min(length, kCardSampleSpan)),
      tailStart_(std::max(headEnd_, length > kCardSampleSpan ? length - kCardSampleSpan : 0)) {
  unsigned char lengthBytes[8];
  // Lowest byte first, whatever the machine's own byte order.
  for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<unsigned char>(length >> (8 * i));
  hash_.Update(lengthBytes, sizeof lengthBytes);
}

void CardSampler::Take(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  const std::uint64_t end = offset + bytes.size();
  if (end > length_) past_ = true;
  // The parts of [offset, end) within each end of the file, in offset order.
  const auto within = [&](std::uint64_t from, std::uint64_t to) {
    const std::uint64_t start = std::max(from, offset);
    const std::uint64_t stop = std::min(to, end);
    if (start < stop) hash_.Update(bytes.data() + (start - offset), stop - start);
  };
  // One block can touch both ends: with 200 KiB, a block covering 60-160 KiB adds 60-64, then
  // 136-160.
  within(0, headEnd_);
  within(tailStart_, length_);
  end_ = std::max(end_, end);
}

std::optional<ContentDigest> CardSampler::Digest() const {
  if (past_ || end_ != length_) return std::nullopt;
  return hash_.Digest();
}

namespace {

// Hands `count` bytes from `offset` to the sampler; false when they can't all be read.
bool SampleRange(std::FILE* file, std::uint64_t offset, std::uint64_t count, CardSampler& sampler) {
  // A file of at most 64 KiB has an empty tail.
  if (count == 0) return true;
  if (!platform::SeekFile(file, static_cast<std::int64_t>(offset), SEEK_SET)) return false;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return false;
  sampler.Take(offset, bytes);
  return true;
}

}  // namespace

std::optional<ContentDigest> CardSampleDigest(const std::string& path, std::uint64_t length) {
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) return std::nullopt;
  CardSampler sampler(length);
  bool read = SampleRange(file, 0, sampler.HeadEnd(), sampler) &&
              SampleRange(file, sampler.TailStart(), length - sampler.TailStart(), sampler);
  // A file longer than it should be is another file.
  read = read && std::fgetc(file) == EOF && std::feof(file) != 0;
  std::fclose(file);
  if (!read) return std::nullopt;
  return sampler.Digest();
}

}  // namespace camdrop
