// Moves payload from the reader to an output slot: in bulk while the reader is
// byte-aligned, byte by byte otherwise. Either way the slot gets exactly the bytes that
// ReadBits(8) would give.
#pragma once

#include <cstdint>

#include "demux/bit_reader.h"
#include "demux/stream_outputs.h"

namespace camdrop {

// Copies `count` bytes (nothing when count <= 0). Stops at the end of the input: a
// truncated packet gives only the bytes the file holds.
inline void CopyBytes(BitReader& reader, StreamOutputs& outputs, int slot, std::int64_t count) {
  while (count > 0 && !ReaderAtEnd(reader)) {
    std::int64_t taken = TakeBlockBytes(reader, count, [&](std::span<const std::uint8_t> bytes) {
      WriteStreamBytes(outputs, slot, bytes);
    });
    if (taken == 0) {
      WriteStreamByte(outputs, slot, static_cast<std::uint8_t>(ReadBits(reader, 8)));
      taken = 1;
    }
    count -= taken;
  }
}

}  // namespace camdrop
