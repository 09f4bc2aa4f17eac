// The byte 3 that the aspect repair writes into each sequence header: 16:9 with the frame
// rate of the first header that has one (until then, each header's own).
#pragma once

#include <cstdint>

#include "mpeg/start_codes.h"

namespace camdrop {

struct RepairedByte {
  std::uint8_t frameRateCode = 0;
  std::uint8_t value = 0;

  // Call for each header in the file's order.
  std::uint8_t For(std::uint8_t byte3) {
    if (frameRateCode == 0) {
      frameRateCode = byte3 & 0x0F;
      value = static_cast<std::uint8_t>((mpeg::kAspect16By9 << 4) | frameRateCode);
    }
    return value;
  }
  bool Settled() const { return frameRateCode != 0; }
};

}  // namespace camdrop
