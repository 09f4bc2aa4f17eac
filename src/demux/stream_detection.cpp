#include "demux/stream_detection.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "demux/demux_error.h"
#include "demux/stream_ids.h"

namespace camdrop {

using namespace demux;

namespace {

// The first index from `from` on where `value` lies, or `end`. memchr is the fast scan
// here: it goes through a megabyte of junk in a fraction of a millisecond.
std::size_t FindByte(const std::uint8_t* data, std::size_t from, std::size_t end,
                     std::uint8_t value) {
  if (from >= end) return end;
  const void* hit = std::memchr(data + from, value, end - from);
  return hit != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data)
                        : end;
}

// The first index from `from` on where a whole pack start code lies before `end`, or
// `end`. Found by its last byte, 0xBA, which is rarer in video data than 00 or 01.
std::size_t FindPackStartCode(const std::uint8_t* data, std::size_t from, std::size_t end) {
  constexpr std::uint8_t kLast = kPackStartCode & 0xFF;
  for (std::size_t last = FindByte(data, from + 3, end, kLast); last < end;
       last = FindByte(data, last + 1, end, kLast)) {
    if (data[last - 1] == 0x01 && data[last - 2] == 0x00 && data[last - 3] == 0x00) return last - 3;
  }
  return end;
}

// The packet size of a transport stream whose sync byte is the reader's next byte, or 0.
int TransportPacketSizeHere(BitReader& reader) {
  const int size = TransportPacketSizeAt(
      [&](std::int64_t ahead) {
        std::uint8_t byte = 0;
        return PeekByteAhead(reader, ahead, byte) ? int{byte} : kPastFileEnd;
      },
      ReaderSize(reader));
  return size > 0 ? size : 0;
}

// The slow check at the reader's position, for the last bytes of a block, where a code
// may run on into the next one.
bool StartsStream(BitReader& reader, StreamStart& start) {
  if (PeekBits(reader, 32) == kPackStartCode) {
    start = {StreamKind::kProgram};
    return true;
  }
  if (PeekBits(reader, 8) == kTransportSyncByte) {
    if (const int size = TransportPacketSizeHere(reader); size > 0) {
      start = {StreamKind::kTransport, size};
      return true;
    }
  }
  return false;
}

}  // namespace

StreamStart FindStreamStart(BitReader& reader) {
  StreamStart start;
  while (!ReaderAtEnd(reader)) {
    const std::uint8_t* data = reader.buffer.get();
    const std::size_t end = static_cast<std::size_t>(reader.bytesInBuffer);
    const std::size_t tail = end >= 3 ? end - 3 : 0;  // from here a code may cross the block
    std::size_t pos = static_cast<std::size_t>(reader.bytePos);
    std::size_t pack = FindPackStartCode(data, pos, end);
    std::size_t sync = FindByte(data, pos, end, kTransportSyncByte);
    while (pos < tail) {
      std::size_t next = pack < sync ? pack : sync;
      if (next >= tail) break;
      SkipBytes(reader, static_cast<std::int64_t>(next - pos));
      pos = next;
      if (next == pack) return {StreamKind::kProgram};
      if (const int size = TransportPacketSizeHere(reader); size > 0) {
        return {StreamKind::kTransport, size};
      }
      SkipBytes(reader, 1);
      ++pos;
      sync = FindByte(data, pos, end, kTransportSyncByte);
    }
    // The last bytes of the block one at a time; the last skip moves to the next block.
    SkipBytes(reader, static_cast<std::int64_t>(tail > pos ? tail - pos : 0));
    for (std::size_t i = tail > pos ? tail : pos; i < end && !ReaderAtEnd(reader); ++i) {
      if (StartsStream(reader, start)) return start;
      SkipBytes(reader, 1);
    }
  }
  throw DemuxError("Unknown file type.\n", reason::kDamaged);
}

}  // namespace camdrop
