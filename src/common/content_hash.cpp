#include "common/content_hash.h"

#define XXH_STATIC_LINKING_ONLY  // the state's layout, so it can live inside ours
#include <xxhash.h>
// Where the library offers it, it picks the widest vector instructions the processor has
// (AVX2 hashes twice as fast as the SSE2 it is built for); the digests are the same.
#if !defined(XXH_INLINE_ALL) && defined(__x86_64__) && __has_include(<xxh_x86dispatch.h>)
#include <xxh_x86dispatch.h>
#endif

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

}  // namespace camdrop
