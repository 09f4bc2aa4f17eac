#include "mpeg/start_code_search.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The AVX2 search is chosen at run time. Not on Windows: GCC there can't align the stack
// for 32-byte spills.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define CAMDROP_AVX2_SEARCH 1
#include <immintrin.h>
#endif

namespace camdrop {
namespace {

constexpr std::size_t kNone = kNoStartCodePrefix;

// The first j >= from with b[j..j+2] = 00 00 01 and j + 2 < n, or kNone; one byte at a time.
std::size_t FindPrefixBytewise(const std::uint8_t* b, std::size_t from, std::size_t n) {
  for (std::size_t j = from; j + 2 < n; ++j) {
    if (b[j + 2] == 0x01 && b[j + 1] == 0 && b[j] == 0) return j;
  }
  return kNone;
}

#if defined(__SSE2__)
// Compressed video holds few pairs of zero bytes: sixteen positions at a time are ruled
// out by looking for them, and only a block with a pair is looked at closely.
std::size_t FindPrefixSse2(const std::uint8_t* b, std::size_t n) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi8(1);
  std::size_t j = 0;
  for (; j + 18 <= n; j += 16) {
    __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + j));
    __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + j + 1));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(b0, b1), zero)) == 0) continue;
    __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + j + 2));
    __m128i hit =
        _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(b0, b1), zero), _mm_cmpeq_epi8(b2, one));
    if (int mask = _mm_movemask_epi8(hit); mask != 0)
      return j + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
  return FindPrefixBytewise(b, j, n);
}
#endif

#if defined(CAMDROP_AVX2_SEARCH)
__attribute__((target("avx2"))) inline __m256i Load32(const std::uint8_t* b, std::size_t at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + at));
}

// 128 positions at a time, each 16-bit word at an even offset from `b` masked with
// 0xFEFF: a prefix 00 00 01 at an even offset makes its word 00 00, one at an odd offset
// makes the next word 00 01, and both mask to 0. Words of random bytes do so once in
// 32768, and only then are the positions looked at closely.
// The block at j, j + 130 <= n: the first prefix from `first` (j or j - 1) to j + 126, or
// kNone. The words cover the prefixes at j - 1 to j + 126; the one at j + 127 shows in the
// next block's first word. Four loads of 32 cover them and reach b[j + 129] at most.
__attribute__((target("avx2"))) inline std::size_t FindPrefixInBlock(const std::uint8_t* b,
                                                                     std::size_t j,
                                                                     std::size_t first) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi8(1);
  const __m256i mask = _mm256_set1_epi16(static_cast<short>(0xFEFF));
  __m256i w0 = _mm256_and_si256(Load32(b, j), mask);
  __m256i w1 = _mm256_and_si256(Load32(b, j + 32), mask);
  __m256i w2 = _mm256_and_si256(Load32(b, j + 64), mask);
  __m256i w3 = _mm256_and_si256(Load32(b, j + 96), mask);
  __m256i any = _mm256_cmpeq_epi16(
      _mm256_min_epu16(_mm256_min_epu16(w0, w1), _mm256_min_epu16(w2, w3)), zero);
  if (_mm256_testz_si256(any, any)) return kNone;
  for (std::size_t at = first; at < j + 127; at += 32) {
    __m256i pair = _mm256_or_si256(Load32(b, at), Load32(b, at + 1));
    __m256i hit =
        _mm256_and_si256(_mm256_cmpeq_epi8(pair, zero), _mm256_cmpeq_epi8(Load32(b, at + 2), one));
    if (auto bits = static_cast<unsigned>(_mm256_movemask_epi8(hit)); bits != 0) {
      return at + static_cast<std::size_t>(__builtin_ctz(bits));
    }
  }
  return kNone;
}

__attribute__((target("avx2"))) std::size_t FindPrefixAvx2(const std::uint8_t* b, std::size_t n) {
  if (n < 130) {
#if defined(__SSE2__)
    return FindPrefixSse2(b, n);
#else
    return FindPrefixBytewise(b, 0, n);
#endif
  }
  std::size_t j = 0;
  for (; j + 130 <= n; j += 128) {
    if (std::size_t at = FindPrefixInBlock(b, j, j == 0 ? 0 : j - 1); at != kNone) return at;
  }
  // The prefixes from j - 1 on are left: the last 130 bytes as one more block, which
  // looks again at positions already ruled out, then the last position alone.
  const std::size_t last = n - 130;
  if (std::size_t at = FindPrefixInBlock(b, last, last == 0 ? 0 : last - 1); at != kNone) return at;
  if (b[n - 3] == 0 && b[n - 2] == 0 && b[n - 1] == 0x01) return n - 3;
  return kNone;
}
#endif

PrefixSearch FastestPrefixSearch() {
#if defined(CAMDROP_AVX2_SEARCH)
  if (__builtin_cpu_supports("avx2")) return PrefixSearch::kAvx2;
#endif
#if defined(__SSE2__)
  return PrefixSearch::kSse2;
#else
  return PrefixSearch::kBytewise;
#endif
}

// Read on every search; relaxed is enough, a change only has to be seen by later searches.
std::atomic<PrefixSearch>& ChosenSearch() {
  static std::atomic<PrefixSearch> chosen{FastestPrefixSearch()};
  return chosen;
}

}  // namespace

bool IsPrefixSearchAvailable(PrefixSearch search) {
  switch (search) {
    case PrefixSearch::kBytewise: return true;
#if defined(__SSE2__)
    case PrefixSearch::kSse2: return true;
#endif
#if defined(CAMDROP_AVX2_SEARCH)
    case PrefixSearch::kAvx2: return __builtin_cpu_supports("avx2");
#endif
    default: return false;
  }
}

bool ChoosePrefixSearch(PrefixSearch search) {
  if (!IsPrefixSearchAvailable(search)) return false;
  ChosenSearch().store(search, std::memory_order_relaxed);
  return true;
}

PrefixSearch ChosenPrefixSearch() { return ChosenSearch().load(std::memory_order_relaxed); }

std::size_t FindStartCodePrefix(const std::uint8_t* b, std::size_t n) {
  switch (ChosenSearch().load(std::memory_order_relaxed)) {
#if defined(CAMDROP_AVX2_SEARCH)
    case PrefixSearch::kAvx2: return FindPrefixAvx2(b, n);
#endif
#if defined(__SSE2__)
    case PrefixSearch::kSse2: return FindPrefixSse2(b, n);
#endif
    default: return FindPrefixBytewise(b, 0, n);
  }
}

}  // namespace camdrop
