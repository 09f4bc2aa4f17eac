#include "mpeg/transport_stream.h"

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "mpeg/mpeg_error.h"
#include "mpeg/payload_copy.h"
#include "mpeg/start_codes.h"

namespace camdrop {

using namespace mpeg;

namespace {

struct PidEntry {
  int streamId = 0;   // of the latest PES packet that started on this PID; 0 before one
  int firstByte = 0;  // its first payload byte (for private stream 1, the substream id)
};

void PassPayload(BitReader& reader, PayloadSink& sink, int streamId, int count) {
  if (sink.Wants(streamId)) {
    CopyBytes(reader, sink, streamId, count);
  } else {
    SkipBytes(reader, count);
  }
}

// ISO/IEC 13818-1, PES packet header at the start of a transport packet's payload.
// `remaining` counts the payload bytes of the transport packet that are left. A header
// that runs past its transport packet can't be located: the packet is passed over and
// the PID carries nothing until its next PES start.
void ReadPesStart(BitReader& reader, PayloadSink& sink, PidEntry& entry, int remaining) {
  auto passOver = [&] {
    entry.streamId = 0;
    SkipBytes(reader, remaining);
  };
  if (remaining < 4) return passOver();
  entry.streamId = static_cast<int>(ReadBits(reader, 32) & 0xFF);
  remaining -= 4;
  if (remaining < 2) return passOver();
  ReadBits(reader, 16);  // PES_packet_length: the payload runs to the next PES start
  remaining -= 2;
  int streamId = entry.streamId;
  if (!HasNoPesHeader(streamId)) {
    if (remaining < 3) return passOver();
    SkipBytes(reader, 2);  // the two flag bytes
    int headerLength = static_cast<int>(ReadBits(reader, 8));
    remaining -= 3;
    if (headerLength > remaining) return passOver();
    SkipBytes(reader, headerLength);
    remaining -= headerLength;
    // The payload begins in the PID's next packet, or the file was cut short.
    if (remaining == 0 || ReaderAtEnd(reader)) return;

    const std::int64_t firstOffset = ReaderOffset(reader);
    const auto firstByte = static_cast<std::uint8_t>(ReadBits(reader, 8));
    const std::span<const std::uint8_t> firstSpan(&firstByte, 1);
    int first = firstByte;
    entry.firstByte = first;
    --remaining;
    if (!sink.Wants(streamId)) {
      // Passed over below.
    } else if (streamId == kPrivateStream1) {
      if (IsAc3Substream(first) || IsDtsSubstream(first) || IsLpcmSubstream(first)) {
        int header = SubstreamHeaderBytes(first);
        if (header > remaining) return passOver();
        SkipBytes(reader, header);
        remaining -= header;
      } else if (!IsSubpictureSubstream(first)) {
        // No substream header: the byte is payload.
        sink.Take(kPrivateStream1, firstSpan, firstOffset);
      }
    } else {
      sink.Take(streamId, firstSpan, firstOffset);
    }
  }
  PassPayload(reader, sink, streamId, remaining);
}

}  // namespace

int WalkTransportStream(BitReader& reader, PayloadSink& sink, const WalkMessages& messages,
                        int packetSize) {
  std::vector<PidEntry> pids;
  try {
    pids.resize(kPidCount);
  } catch (const std::bad_alloc&) {
    throw MpegError("Unable to allocate memory for stream entry.", reason::kUnwritable);
  }
  bool announced = false;
  const int timeCode = packetSize - kTransportPacketSize;  // bytes before each sync byte
  std::int64_t nextSync = -1;  // where the packet after the last one read begins
  int damaged = 0;
  std::int64_t lostAt = -1;  // where a sync byte was missed, till the next one is found
  auto tellLost = [&](const std::string& after) {
    ++damaged;
    Tell(messages, WalkNote::kDamage, "no sync byte at byte " + std::to_string(lostAt) + after);
    lostAt = -1;
  };
  while (!ReaderAtEnd(reader) && !sink.Done()) {
    // The time code before a packet, where the packet before ended; a 0x47 in it must not
    // be taken for the sync byte.
    if (timeCode > 0 && nextSync >= 0) {
      const std::int64_t ahead = nextSync - ReaderOffset(reader);
      std::uint8_t sync = 0;
      if (ahead > 0 && ahead <= timeCode + kTransportPacketSize &&
          PeekByteAhead(reader, ahead, sync) && sync == kTransportSyncByte) {
        SkipBytes(reader, ahead);
      }
      nextSync = -1;
    }
    // Anything but a sync byte where a packet should start is dropped one byte at a time.
    const std::int64_t syncOffset = ReaderOffset(reader);
    if (ReadBits(reader, 8) != kTransportSyncByte) {
      if (lostAt < 0) lostAt = syncOffset;
      SkipToByteInBlock(reader, kTransportSyncByte);  // the bytes up to the next one go too
      continue;
    }
    if (lostAt >= 0) tellLost("; went on at the sync byte at byte " + std::to_string(syncOffset));
    nextSync = syncOffset + packetSize;
    if (!announced) {
      announced = true;
      Tell(messages, WalkNote::kStreamKind,
           "File " + reader.path + " is an MPEG-2 Transport Stream\n\n");
    }
    bool payloadUnitStart = ((ReadBits(reader, 3) >> 1) & 1) != 0;
    int pid = static_cast<int>(ReadBits(reader, 13));
    PidEntry& entry = pids[static_cast<std::size_t>(pid)];
    ReadBits(reader, 2);  // transport_scrambling_control: every packet is taken as clear
    int adaptationFieldControl = static_cast<int>(ReadBits(reader, 2));
    ReadBits(reader, 4);  // continuity_counter

    int remaining = kTransportPayloadSize;
    if ((adaptationFieldControl & 2) != 0) {
      int length = static_cast<int>(ReadBits(reader, 8));
      if (length > remaining - 1) {
        // Longer than its packet: nothing in it can be trusted; go on at the next packet.
        ++damaged;
        Tell(messages, WalkNote::kDamage,
             "damaged packet at byte " + std::to_string(syncOffset) +
                 " (adaptation field longer than its packet); went on at the next packet");
        SkipBytes(reader, remaining - 1);
        continue;
      }
      SkipBytes(reader, length);
      remaining -= length + 1;
    }
    if ((adaptationFieldControl & 1) == 0 || remaining == 0) continue;  // no payload

    bool pesStart =
        payloadUnitStart && pid > kHighestReservedPid && PeekBits(reader, 24) == kStartCodePrefix;
    if (pesStart) {
      ReadPesStart(reader, sink, entry, remaining);
    } else {
      PassPayload(reader, sink, entry.streamId, remaining);
    }
  }
  // Less than a packet after the last one: a file cut short, not damage.
  if (lostAt >= 0 && reader.fileOffset - lostAt >= packetSize) {
    tellLost("; no sync byte follows it");
  }
  return damaged;
}

}  // namespace camdrop
