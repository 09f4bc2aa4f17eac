#include "aspect/start_code.h"

#include <algorithm>
#include <cstring>

namespace camdrop {

bool NextStartCode(BufferedFile& file, std::uint8_t window[4]) {
  // The prefix ends in 01: memchr finds the candidates quickly, then the two bytes
  // before each are checked. `zeros` counts the zero bytes (at most two) that this
  // search has passed just before the bytes in hand, across refills.
  int zeros = 0;
  for (;;) {
    std::span<const std::uint8_t> bytes = file.Peek();
    if (bytes.empty()) return false;
    const std::uint8_t* b = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t from = 0;
    for (;;) {
      const void* hit = std::memchr(b + from, 0x01, n - from);
      if (hit == nullptr) {
        std::size_t length = n - from;
        if (length > 0) {
          if (b[n - 1] != 0) zeros = 0;
          else if (length >= 2) zeros = b[n - 2] == 0 ? 2 : 1;
          else zeros = std::min(2, zeros + 1);
        }
        file.Skip(n);
        break;
      }
      std::size_t k = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - b);
      int before;
      if (k - from >= 2) before = b[k - 1] != 0 ? 0 : (b[k - 2] == 0 ? 2 : 1);
      else if (k - from == 1) before = b[k - 1] != 0 ? 0 : zeros + 1;
      else before = zeros;
      if (before >= 2) {
        file.Skip(k + 1);
        std::uint8_t value;
        if (file.Read(&value, 1) == 0) return false;
        window[0] = 0x00;
        window[1] = 0x00;
        window[2] = 0x01;
        window[3] = value;
        return true;
      }
      from = k + 1;
      zeros = 0;
    }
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
