#include "common/content_hash.h"

#define XXH_STATIC_LINKING_ONLY  // the state's layout, so it can live inside ours
#include <xxhash.h>

namespace camdrop {

struct ContentHash::State {
  XXH3_state_t xxh;
};

ContentHash::ContentHash() : state_(std::make_unique<State>()) { XXH3_128bits_reset(&state_->xxh); }
ContentHash::~ContentHash() = default;
ContentHash::ContentHash(ContentHash&&) noexcept = default;
ContentHash& ContentHash::operator=(ContentHash&&) noexcept = default;

void ContentHash::Update(const void* bytes, std::size_t count) {
  if (count > 0) XXH3_128bits_update(&state_->xxh, bytes, count);
}

ContentDigest ContentHash::Digest() const {
  XXH128_hash_t hash = XXH3_128bits_digest(&state_->xxh);
  return {hash.low64, hash.high64};
}

ContentDigest DigestOf(const void* bytes, std::size_t count) {
  XXH128_hash_t hash = XXH3_128bits(bytes, count);
  return {hash.low64, hash.high64};
}

}  // namespace camdrop
