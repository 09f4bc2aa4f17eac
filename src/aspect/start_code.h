// Search for MPEG start codes (00 00 01 and a value byte) in the raw bytes of a file;
// packs and packets are not parsed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "aspect/buffered_file.h"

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

// Finds the next start code from the position on. True when found: `window` holds
// 00 00 01 and the value, and the position stands just after the value byte, where the
// next search begins. Zero bytes before 00 00 01 are passed over. False at the end.
bool NextStartCode(BufferedFile& file, std::uint8_t window[4]);

// Finds the next start code whose value byte is `value`; true when found, the position
// just after its value byte.
bool FindStartCode(BufferedFile& file, std::uint8_t value);

}  // namespace camdrop
