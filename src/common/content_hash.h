// A running hash of a file's content (128-bit XXH3): fed block by block as the bytes pass,
// so a copy can be compared with its source without reading either a second time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace camdrop {

struct ContentDigest {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  bool operator==(const ContentDigest&) const = default;
};

class ContentHash {
 public:
  ContentHash();
  ~ContentHash();
  ContentHash(ContentHash&&) noexcept;
  ContentHash& operator=(ContentHash&&) noexcept;

  // Adds `count` bytes; the digest is the same however the content is cut into blocks.
  void Update(const void* bytes, std::size_t count);
  // The digest of everything added so far; more may be added after.
  ContentDigest Digest() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace camdrop
