#include "aspect/start_code.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace camdrop {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The first j with b[j..j+2] = 00 00 01 and j + 2 < n, or kNone. Compressed video holds
// few pairs of zero bytes: sixteen positions at a time are ruled out by looking for them.
std::size_t FindPrefix(const std::uint8_t* b, std::size_t n) {
  std::size_t j = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; j + 18 <= n; j += 16) {
    __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + j));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + j + 1));
    auto pairs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(here, next), zero)));
    while (pairs != 0) {
      std::size_t at = j + static_cast<std::size_t>(__builtin_ctz(pairs));
      if (b[at + 2] == 0x01) return at;
      pairs &= pairs - 1;
    }
  }
#endif
  for (; j + 2 < n; ++j) {
    if (b[j + 2] == 0x01 && b[j + 1] == 0 && b[j] == 0) return j;
  }
  return kNone;
}

}  // namespace

bool NextStartCode(BufferedFile& file, std::uint8_t window[4]) {
  // `zeros`: the zero bytes (at most two) that this search passed just before the bytes
  // in hand, so that a prefix across a refill is found.
  int zeros = 0;
  for (;;) {
    std::span<const std::uint8_t> bytes = file.Peek();
    if (bytes.empty()) return false;
    const std::uint8_t* b = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t one = kNone;  // index of the prefix's 01 byte
    if (zeros >= 2 && b[0] == 0x01) {
      one = 0;
    } else if (zeros >= 1 && n >= 2 && b[0] == 0 && b[1] == 0x01) {
      one = 1;
    } else if (std::size_t at = FindPrefix(b, n); at != kNone) {
      one = at + 2;
    }
    if (one != kNone) {
      file.Skip(one + 1);
      std::uint8_t value;
      if (file.Read(&value, 1) == 0) return false;
      window[0] = 0x00;
      window[1] = 0x00;
      window[2] = 0x01;
      window[3] = value;
      return true;
    }
    if (b[n - 1] != 0) zeros = 0;
    else if (n >= 2) zeros = b[n - 2] == 0 ? 2 : 1;
    else zeros = std::min(2, zeros + 1);
    file.Skip(n);
  }
}

bool FindStartCode(BufferedFile& file, std::uint8_t value) {
  std::uint8_t window[4];
  while (NextStartCode(file, window)) {
    if (window[3] == value) return true;
  }
  return false;
}

}  // namespace camdrop
