// The digest of bytes held in one piece, for tests that compare what a copy or a check
// reports with the content they wrote.
#pragma once

#include <cstddef>

#include "common/content_hash.h"

namespace camdrop::test {

inline ContentDigest DigestOf(const void* bytes, std::size_t count) {
  ContentHash hash;
  hash.Update(bytes, count);
  return hash.Digest();
}

}  // namespace camdrop::test
