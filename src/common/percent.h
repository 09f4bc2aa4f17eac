// The percentage that progress callbacks receive.
#pragma once

#include <cstdint>

namespace camdrop {

// done x 100 / total in 64 bits, truncated and not clamped; 0 when the total is unknown
// (a failed size query reports 0), so that nothing divides by zero.
inline int PercentOf(std::uint64_t done, std::uint64_t total) {
  return total == 0 ? 0 : static_cast<int>(done * 100 / total);
}

}  // namespace camdrop
