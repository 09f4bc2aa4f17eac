// What tells a card file from another of the same name, length and time (a card formatted
// and filled again, a camcorder whose clock was reset) without reading it whole: a digest
// of its first and last 64 KiB.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/content_hash.h"

namespace camdrop {

// Bytes taken from each end of a file; a file of up to twice this is taken whole.
inline constexpr std::uint64_t kCardSampleSpan = 64 * 1024;

// The digest of a file of `length` bytes from the bytes handed to it in the order of their
// offsets: XXH3-128 of the length, the first kCardSampleSpan bytes and the last ones (the
// whole file when it is shorter than two spans). A copy hands it every block it reads, so
// that the card is not read again for it; the scan only the two ends.
class CardSampler {
 public:
  explicit CardSampler(std::uint64_t length);

  // The bytes at `offset`; only those of the two ends count.
  void Take(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  // The digest, once bytes up to the end have been handed over; nothing before, or after
  // bytes past the end.
  std::optional<ContentDigest> Digest() const;

  std::uint64_t HeadEnd() const { return headEnd_; }
  std::uint64_t TailStart() const { return tailStart_; }

 private:
  std::uint64_t length_;
  std::uint64_t headEnd_;
  std::uint64_t tailStart_;
  std::uint64_t end_ = 0;  // just past the last byte handed over
  bool past_ = false;      // a byte beyond `length_` came
  ContentHash hash_;
};

// The digest of the file at `path`, reading its two ends alone. Nothing when it can't be
// read or is not `length` bytes long.
std::optional<ContentDigest> CardSampleDigest(const std::string& path, std::uint64_t length);

}  // namespace camdrop
