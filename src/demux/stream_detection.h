// Finds where an MPEG stream begins in a file that may start with anything: a cut-off
// program stream, junk left on a card, or a file that holds no stream at all.
#pragma once

#include <cstdint>

#include "demux/bit_reader.h"
#include "demux/stream_ids.h"

namespace camdrop {

enum class StreamKind { kProgram, kTransport };

struct StreamStart {
  StreamKind kind = StreamKind::kProgram;
  int packetSize = demux::kTransportPacketSize;  // of a transport stream: sync to sync
};

// Sync bytes in a row, one transport packet apart, that make a transport stream. One
// 0x47 is met every 256 bytes of anything; five at the right spacing are a 1 in 2^32
// chance, and any real transport stream longer than 752 bytes has them.
inline constexpr int kTransportSyncRun = 5;

// What ByteAhead gives for a byte past the end of the file, and for one past the bytes
// at hand in a file that goes on.
inline constexpr int kPastFileEnd = -1;
inline constexpr int kPastBytesAtHand = -2;

// The packet size (kTransportPacketSize or kTimeCodedPacketSize) of a transport stream
// whose first sync byte is the byte `byteAhead(0)`: kTransportSyncRun sync bytes one packet
// apart or, in a file too short to hold that many packets, at least two, with a sync byte
// at the start of every packet the file holds. 0: none begins here; kPastBytesAtHand: the
// bytes at hand end before that can be told. `byteAhead(i)` gives the byte i bytes on, or
// one of the two values above; `fileSize` is the file's length.
template <typename ByteAhead>
int TransportPacketSizeAt(ByteAhead&& byteAhead, std::int64_t fileSize) {
  bool needMore = false;
  for (int size : {demux::kTransportPacketSize, demux::kTimeCodedPacketSize}) {
    int syncs = 0;
    int byte = 0;
    for (; syncs < kTransportSyncRun; ++syncs) {
      byte = byteAhead(std::int64_t{syncs} * size);
      if (byte != demux::kTransportSyncByte) break;
    }
    if (syncs == kTransportSyncRun) return size;
    if (byte == kPastBytesAtHand) needMore = true;
    const bool shortFile = fileSize < std::int64_t{kTransportSyncRun} * size;
    if (byte == kPastFileEnd && syncs >= 2 && shortFile) return size;
  }
  return needMore ? kPastBytesAtHand : 0;
}

// Moves a freshly opened reader to the first byte that begins a pack start code
// (00 00 01 BA) or a transport stream's sync byte (see TransportPacketSizeAt), whichever
// comes first, and tells which it is. Throws DemuxError "Unknown file type." at the end
// of the input without either.
StreamStart FindStreamStart(BitReader& reader);

}  // namespace camdrop
