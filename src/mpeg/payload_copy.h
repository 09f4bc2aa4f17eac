// Moves payload from the reader to a sink: in bulk while the reader is byte-aligned, byte
// by byte otherwise. Either way the sink gets exactly the bytes that ReadBits(8) would
// give, each with its file offset.
#pragma once

#include <cstdint>

#include "mpeg/bit_reader.h"
#include "mpeg/payload_sink.h"

namespace camdrop {

// Hands `count` bytes to the sink (nothing when count <= 0). Stops at the end of the
// input: a truncated packet gives only the bytes the file holds.
inline void CopyBytes(BitReader& reader, PayloadSink& sink, int slot, std::int64_t count) {
  while (count > 0 && !ReaderAtEnd(reader)) {
    const std::int64_t offset = ReaderOffset(reader);
    std::int64_t taken = TakeBlockBytes(reader, count, [&](std::span<const std::uint8_t> bytes) {
      sink.Take(slot, bytes, offset);
    });
    if (taken == 0) {
      const auto byte = static_cast<std::uint8_t>(ReadBits(reader, 8));
      sink.Take(slot, std::span<const std::uint8_t>(&byte, 1), offset);
      taken = 1;
    }
    count -= taken;
  }
}

}  // namespace camdrop
