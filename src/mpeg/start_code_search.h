// Search for the MPEG start code prefix (00 00 01) in bytes in memory, by the fastest way
// the processor has.
#pragma once

#include <cstddef>
#include <cstdint>

namespace camdrop {

// How the prefix search looks at bytes: one at a time, or 16 or 128 positions at a time
// where the processor can. The fastest the processor has is used unless another is
// chosen (tests and benchmarks compare them); every one gives the same answers.
enum class PrefixSearch { kBytewise, kSse2, kAvx2 };
bool IsPrefixSearchAvailable(PrefixSearch search);
// For the whole program, from the next search on; false (nothing changes) when this
// build or processor lacks it.
bool ChoosePrefixSearch(PrefixSearch search);
PrefixSearch ChosenPrefixSearch();

inline constexpr std::size_t kNoStartCodePrefix = static_cast<std::size_t>(-1);

// The first j with b[j..j+2] = 00 00 01 and j + 2 < n, or kNoStartCodePrefix. Reads
// b[0] to b[n - 1] and nothing else.
std::size_t FindStartCodePrefix(const std::uint8_t* b, std::size_t n);

}  // namespace camdrop
