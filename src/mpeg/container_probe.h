// Finds where an MPEG stream begins in a file that may start with anything: a cut-off
// program stream, junk left on a card, or a file that holds no stream at all. The first
// pack start code (00 00 01 BA) or the first sync byte of a transport stream, whichever
// comes first, is the start.
#pragma once

#include <cstdint>
#include <span>

#include "mpeg/bit_reader.h"
#include "mpeg/start_codes.h"

namespace camdrop {

enum class Container {
  kProgramStream,
  kTransportStream,
  kVideoStream,  // a file of neither, taken as the video stream itself; never found by the probe
  kNone,
};

struct ContainerStart {
  Container kind = Container::kNone;
  std::int64_t offset = 0;  // where the first pack header or packet (its sync byte) begins;
                            // of kNone, the end of the file
  int packetSize = mpeg::kTransportPacketSize;  // of a transport stream: sync to sync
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
  for (int size : {mpeg::kTransportPacketSize, mpeg::kTimeCodedPacketSize}) {
    int syncs = 0;
    int byte = 0;
    for (; syncs < kTransportSyncRun; ++syncs) {
      byte = byteAhead(std::int64_t{syncs} * size);
      if (byte != mpeg::kTransportSyncByte) break;
    }
    if (syncs == kTransportSyncRun) return size;
    if (byte == kPastBytesAtHand) needMore = true;
    const bool shortFile = fileSize < std::int64_t{kTransportSyncRun} * size;
    if (byte == kPastFileEnd && syncs >= 2 && shortFile) return size;
  }
  return needMore ? kPastBytesAtHand : 0;
}

// The start among `bytes`, whose first byte lies at `bytesOffset` of a file of `fileSize`
// bytes (-1: the file goes on past `bytes`). True when it can be told from these bytes:
// `start` then holds it, or kNone when the file ends without one. False when the bytes
// end before that: `start.offset` is then where the search is to go on with more bytes
// at hand (a sync byte whose run runs on, or a zero that may begin a pack start code).
bool ProbeContainer(std::span<const std::uint8_t> bytes, std::int64_t bytesOffset,
                    std::int64_t fileSize, ContainerStart& start);

// Moves a byte-aligned reader to the start from where it stands on and tells what begins
// there; kNone, with the reader at its end, when the file holds none. Throws MpegError
// when the file can't be read.
ContainerStart FindContainerStart(BitReader& reader);

}  // namespace camdrop
