#include "mpeg/container_probe.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace camdrop {

using namespace mpeg;

namespace {

// The first index from `from` on where `value` lies, or `n`. memchr is the fast scan
// here: it goes through a megabyte of junk in a fraction of a millisecond.
std::size_t FindByte(const std::uint8_t* b, std::size_t from, std::size_t n, std::uint8_t value) {
  if (from >= n) return n;
  const void* hit = std::memchr(b + from, value, n - from);
  return hit != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - b) : n;
}

// The first index from `from` on where a whole pack start code lies, or `n`. Found by its
// last byte, 0xBA, which is rarer in video data than 00 or 01.
std::size_t FindPackStart(const std::uint8_t* b, std::size_t from, std::size_t n) {
  constexpr std::uint8_t kLast = kPackStartCode & 0xFF;
  for (std::size_t last = FindByte(b, from + 3, n, kLast); last < n;
       last = FindByte(b, last + 1, n, kLast)) {
    if (b[last - 1] == 0x01 && b[last - 2] == 0x00 && b[last - 3] == 0x00) return last - 3;
  }
  return n;
}

// Whether the stream begins where the reader stands, told with the bytes after it read
// through the reader, past the end of its block too.
bool StartsHere(BitReader& reader, ContainerStart& start) {
  auto byteAhead = [&](std::int64_t ahead) {
    std::uint8_t byte = 0;
    return PeekByteAhead(reader, ahead, byte) ? int{byte} : kPastFileEnd;
  };
  const std::int64_t at = ReaderOffset(reader);
  bool pack = true;  // byte by byte: PeekBits misses a file's last bytes after a full block
  for (int i = 0; i < 4 && pack; ++i) {
    pack = byteAhead(i) == static_cast<int>((kPackStartCode >> (24 - 8 * i)) & 0xFF);
  }
  if (pack) {
    start = {Container::kProgramStream, at};
    return true;
  }
  if (byteAhead(0) != kTransportSyncByte) return false;
  const int size = TransportPacketSizeAt(byteAhead, ReaderSize(reader));
  if (size <= 0) return false;
  start = {Container::kTransportStream, at, size};
  return true;
}

}  // namespace

bool ProbeContainer(std::span<const std::uint8_t> bytes, std::int64_t bytesOffset,
                    std::int64_t fileSize, ContainerStart& start) {
  const std::uint8_t* b = bytes.data();
  const std::size_t n = bytes.size();
  const bool endsFile = fileSize >= 0;
  auto at = [&](std::size_t i) { return bytesOffset + static_cast<std::int64_t>(i); };
  // Where the bytes end, a zero may begin a pack start code that the file goes on with.
  const std::size_t cut = endsFile ? n : FindByte(b, n >= 3 ? n - 3 : 0, n, 0);
  const std::size_t pack = FindPackStart(b, 0, n);
  // The first sync byte or pack start code decides, as a look at each byte in turn would.
  for (std::size_t sync = FindByte(b, 0, n, kTransportSyncByte);;
       sync = FindByte(b, sync + 1, n, kTransportSyncByte)) {
    const std::size_t next = std::min({sync, pack, cut});
    if (next == n) break;
    if (next == cut && cut < n) {
      start.offset = at(cut);
      return false;
    }
    if (next == pack) {
      start = {Container::kProgramStream, at(pack)};
      return true;
    }
    const int size = TransportPacketSizeAt(
        [&](std::int64_t ahead) {
          const std::size_t i = sync + static_cast<std::size_t>(ahead);
          if (i < n) return int{b[i]};
          return endsFile ? kPastFileEnd : kPastBytesAtHand;
        },
        endsFile ? fileSize : std::numeric_limits<std::int64_t>::max());
    if (size == kPastBytesAtHand) {  // every sync the run needs must be at hand
      start.offset = at(sync);
      return false;
    }
    if (size > 0) {
      start = {Container::kTransportStream, at(sync), size};
      return true;
    }
  }
  start.offset = at(n);
  if (!endsFile) return false;
  start.kind = Container::kNone;
  return true;
}

ContainerStart FindContainerStart(BitReader& reader) {
  ContainerStart start;
  while (!ReaderAtEnd(reader)) {
    // The rest of the block; the file ends with it when the block is not a full one.
    const std::int64_t offset = ReaderOffset(reader);
    const int left = reader.bytesInBuffer - reader.bytePos;
    const bool lastBlock = reader.bytesInBuffer < reader.blockSize;
    const std::span<const std::uint8_t> bytes(reader.buffer.get() + reader.bytePos,
                                              static_cast<std::size_t>(left));
    const bool told = ProbeContainer(bytes, offset, lastBlock ? offset + left : -1, start);
    SkipBytes(reader, start.offset - offset);
    if (told) return start;
    if (start.offset == offset + left) continue;  // nothing begins in the block
    // Told only by the bytes after the block: looked at through the reader, then the
    // search goes on with the next byte.
    if (StartsHere(reader, start)) return start;
    SkipBytes(reader, 1);
  }
  return {Container::kNone, ReaderPosition(reader)};
}

}  // namespace camdrop
