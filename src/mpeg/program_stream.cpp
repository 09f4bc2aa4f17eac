#include "mpeg/program_stream.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "mpeg/payload_copy.h"
#include "mpeg/start_codes.h"

namespace camdrop {

using namespace mpeg;

namespace {

struct ProgramStreamRun {
  BitReader& reader;
  PayloadSink& sink;
  const WalkMessages& messages;
  bool seenPack = false;
  bool isMpeg2 = false;  // decided at the first pack header; MPEG-1 until then
};

// The bytes of one packet that are left to read, after its PES_packet_length. Every
// header step is measured against it, so a packet whose lengths don't add up is passed
// over to its declared end and never reaches into the next one.
struct PacketBytes {
  BitReader& reader;
  std::int64_t left;

  // Skips n bytes of the packet; false (and the rest of the packet skipped) when fewer
  // are left.
  bool Skip(std::int64_t n) {
    if (n > left) return PassOver();
    SkipBytes(reader, n);
    left -= n;
    return true;
  }
  // Reads one byte of the packet; false (nothing read) when none is left, in the packet
  // or in a truncated file.
  bool Read(std::uint32_t& byte) {
    if (left < 1 || ReaderAtEnd(reader)) return false;
    byte = ReadBits(reader, 8);
    --left;
    return true;
  }
  bool PassOver() {
    SkipBytes(reader, left);
    left = 0;
    return false;
  }
};

void ReadPackHeader(ProgramStreamRun& run) {
  if (!run.seenPack) {
    run.seenPack = true;
    run.isMpeg2 = PeekBits(run.reader, 2) == 1;  // '01' opens MPEG-2, '0010' MPEG-1
    if (!run.isMpeg2) run.sink.Mpeg1ProgramStream();
    Tell(run.messages, WalkNote::kStreamKind,
         "\nFile " + run.reader.path + " is an MPEG-" + (run.isMpeg2 ? "2" : "1") +
             " Program Stream\n\n");
  }
  // MPEG-1: the whole header. MPEG-2: SCR and the first 16 bits of program_mux_rate.
  SkipBytes(run.reader, 8);
  if (run.isMpeg2) {
    ReadBits(run.reader, 13);                        // rest of program_mux_rate, markers, reserved
    SkipBytes(run.reader, ReadBits(run.reader, 3));  // pack_stuffing_length
  }
}

void ReadSystemHeader(ProgramStreamRun& run) {
  SkipBytes(run.reader, 8);  // header_length and the six bytes of bounds and flags
  while (PeekBits(run.reader, 1) == 1) SkipBytes(run.reader, 3);  // one stream entry each
}

// What makes a packet damaged, told with where it lies; nullptr: nothing.
using Damage = const char*;

// ISO/IEC 13818-1, PES packet header, after PES_packet_length.
Damage ReadMpeg2Packet(ProgramStreamRun& run, int streamId, PacketBytes& packet) {
  std::uint32_t flags1 = 0, flags2 = 0, headerLength = 0;
  if (!packet.Read(flags1) || !packet.Read(flags2) || !packet.Read(headerLength)) {
    packet.PassOver();
    return nullptr;
  }
  std::int64_t counted = 0;  // bytes of optional fields announced by the flags
  auto skipField = [&](std::int64_t n) {
    counted += n;
    return packet.Skip(n);
  };
  int ptsDtsFlags = static_cast<int>(flags2 >> 6) & 3;
  if (ptsDtsFlags >= 2 && !skipField(5)) return nullptr;      // PTS
  if (ptsDtsFlags == 3 && !skipField(5)) return nullptr;      // DTS
  if ((flags2 & 0x20) != 0 && !skipField(6)) return nullptr;  // ESCR
  if ((flags2 & 0x10) != 0 && !skipField(3)) return nullptr;  // ES_rate
  if ((flags2 & 0x08) != 0 && !skipField(1)) return nullptr;  // DSM trick mode
  if ((flags2 & 0x04) != 0 && !skipField(1)) return nullptr;  // additional copy info
  if ((flags2 & 0x02) != 0 && !skipField(2)) return nullptr;  // previous_PES_packet_CRC
  if ((flags2 & 0x01) != 0) {                                 // PES extension
    std::uint32_t extension = 0;
    if (!packet.Read(extension)) return nullptr;
    ++counted;
    if ((extension & 0x80) != 0 && !skipField(16)) return nullptr;  // PES_private_data
    if ((extension & 0x40) != 0) {
      return "pack header field flag value not allowed in program streams";
    }
    if ((extension & 0x20) != 0 && !skipField(2)) return nullptr;  // packet sequence counter
    if ((extension & 0x10) != 0 && !skipField(2)) return nullptr;  // P-STD buffer
    if ((extension & 0x01) != 0) {                                 // PES_extension_flag_2
      std::uint32_t fieldLength = 0;
      if (!packet.Read(fieldLength)) return nullptr;
      ++counted;
      if (!skipField(fieldLength & 0x7F)) return nullptr;
    }
  }
  if (headerLength > counted && !packet.Skip(headerLength - counted)) return nullptr;  // stuffing

  std::uint32_t first = 0;
  const std::int64_t firstOffset = ReaderOffset(run.reader);
  if (!packet.Read(first)) return nullptr;
  const auto firstByte = static_cast<std::uint8_t>(first);
  if (!run.sink.Wants(streamId)) {
    packet.Skip(packet.left);
    return nullptr;
  }
  if (streamId != kPrivateStream1) {
    run.sink.Take(streamId, std::span<const std::uint8_t>(&firstByte, 1), firstOffset);
    CopyBytes(run.reader, run.sink, streamId, packet.left);
  } else {
    // The first payload byte names the substream; audio substreams carry a small header.
    if (!packet.Skip(SubstreamHeaderBytes(firstByte))) return nullptr;
    CopyBytes(run.reader, run.sink, kSubstreamSlotBase + firstByte, packet.left);
  }
  packet.left = 0;
  return nullptr;
}

// ISO/IEC 11172-1, packet header, after packet_length.
Damage ReadMpeg1Packet(ProgramStreamRun& run, int streamId, PacketBytes& packet) {
  while (packet.left > 0 && PeekBits(run.reader, 8) == 0xFF) packet.Skip(1);  // stuffing
  if (packet.left == 0) return nullptr;
  if (PeekBits(run.reader, 2) == 1 && !packet.Skip(2)) return nullptr;  // STD buffer scale and size
  if (packet.left == 0) return nullptr;
  std::uint32_t timeStamps = PeekBits(run.reader, 4);
  if (timeStamps == 2) {
    if (!packet.Skip(5)) return nullptr;  // PTS
  } else if (timeStamps == 3) {
    if (!packet.Skip(10)) return nullptr;  // PTS and DTS
  } else {
    std::uint32_t marker = 0;
    if (!packet.Read(marker)) return nullptr;  // cut short
    if (marker != 0x0F) return "invalid bits in an MPEG-1 packet header";
  }
  if (run.sink.Wants(streamId)) {
    CopyBytes(run.reader, run.sink, streamId, packet.left);
    packet.left = 0;
  } else {
    packet.Skip(packet.left);
  }
  return nullptr;
}

Damage ReadPesPacket(ProgramStreamRun& run, int streamId) {
  PacketBytes packet{run.reader, ReadBits(run.reader, 16)};
  if (HasNoPesHeader(streamId)) {
    packet.Skip(packet.left);
    return nullptr;
  }
  return run.isMpeg2 ? ReadMpeg2Packet(run, streamId, packet)
                     : ReadMpeg1Packet(run, streamId, packet);
}

bool IsSystemCode(std::uint32_t code) {
  return (code >> 8) == kStartCodePrefix && (code & 0xFF) >= kFirstSystemCode;
}

// After damage, finds the next systems-layer start code byte by byte, the bytes of the
// code just read included. Codes of the video syntax (below 0xB9) abound in payload and
// are passed by. False at the end of the input.
bool FindNextStartCode(BitReader& reader, std::uint32_t& code) {
  int shifted = 0;  // bytes shifted into the code since the last look at the block
  while (!IsSystemCode(code)) {
    if (ReaderAtEnd(reader)) return false;
    // Once the code holds only bytes that the block holds, the next codes are looked for
    // in the block itself, by their 01 byte: the same codes, byte for byte.
    const int pos = reader.bytePos, end = reader.bytesInBuffer;
    if (shifted >= 4 && reader.bitIndex == 8 && pos >= 4 && end - pos >= 2) {
      const std::uint8_t* b = reader.buffer.get();
      // The code ends at pos - 1; the next ones end at e = pos, pos + 1, ..., with their 01
      // at q = e - 1.
      auto findOne = [&](int from) {
        return static_cast<const std::uint8_t*>(
            std::memchr(b + from, 0x01, static_cast<std::size_t>(end - 1 - from)));
      };
      for (const std::uint8_t* one = findOne(pos - 1); one != nullptr;) {
        const int q = static_cast<int>(one - b);
        if (b[q - 1] == 0 && b[q - 2] == 0 && b[q + 1] >= kFirstSystemCode) {
          code = kStartCodePrefix << 8 | b[q + 1];  // before the skip loads another block
          SkipBytes(reader, q + 2 - pos);
          return true;
        }
        if (q + 2 >= end) break;
        one = findOne(q + 1);
      }
      // None ends in the block: on with its last four bytes as the code.
      code = std::uint32_t{b[end - 4]} << 24 | std::uint32_t{b[end - 3]} << 16 |
             std::uint32_t{b[end - 2]} << 8 | b[end - 1];
      SkipBytes(reader, end - pos);
      shifted = 0;
      continue;
    }
    code = (code << 8) | ReadBits(reader, 8);
    ++shifted;
  }
  return true;
}

// Moves the reader to the next pack start code, unread; false when the input ends first.
bool FindNextPack(BitReader& reader) {
  while (!ReaderAtEnd(reader) && PeekBits(reader, 32) != kPackStartCode) SkipBytes(reader, 1);
  return !ReaderAtEnd(reader) && PeekBits(reader, 32) == kPackStartCode;
}

// The offset of the next byte, also once the reader has consumed the file's last one.
std::int64_t NextOffset(const BitReader& reader) {
  return ReaderAtEnd(reader) ? ReaderPosition(reader) : ReaderOffset(reader);
}

// Where the walk went on after damage at `at`, for the messages; `found` false: it found
// no start code after it.
std::string WentOn(std::int64_t at, const std::string& what, bool found, const BitReader& reader) {
  std::string text = what + " at byte " + std::to_string(at);
  if (!found) return text + "; no start code follows it";
  // The reader stands after the code it found.
  return text + "; went on at the start code at byte " + std::to_string(NextOffset(reader) - 4);
}

}  // namespace

int WalkProgramStream(BitReader& reader, PayloadSink& sink, const WalkOptions& options) {
  ProgramStreamRun run{reader, sink, options.messages};
  const ProgressCallback& progress = options.progress;
  std::int64_t size = ReaderSize(reader);
  PercentSteps steps;
  int damaged = 0;
  bool codeRead = false;  // a resync has read the next code already
  std::uint32_t code = 0;
  ReportNewPercent(progress, steps, 0);
  while (!IsCancelled(options.cancelFlag) && !sink.Done()) {
    int percent = size > 0 ? static_cast<int>(ReaderPosition(reader) * 100 / size) : 0;
    // Looked at once per pack; told once per percent.
    if (IsNewPercent(steps, percent)) {
      if (progress) {
        progress(percent);
      } else {
        Tell(options.messages, WalkNote::kPercent, std::to_string(percent) + "\r");
      }
    }

    if (!codeRead) {
      const std::int64_t codeAt = ReaderOffset(reader);
      code = ReadBits(reader, 32);
      if ((code >> 8) != kStartCodePrefix) {
        if (ReaderAtEnd(reader)) break;  // a file cut short in its last code
        const bool found = FindNextStartCode(reader, code);
        ++damaged;
        Tell(options.messages, WalkNote::kDamage, WentOn(codeAt, "no start code", found, reader));
        if (!found) break;
      }
    }
    codeRead = false;
    if (code == kProgramEndCode) {
      // Clips joined end to end each end with one: the next begins at its pack header.
      if (!FindNextPack(reader)) break;
      continue;
    }
    if (code == kPackStartCode) {
      ReadPackHeader(run);
    } else if (code == kSystemHeaderStartCode) {
      ReadSystemHeader(run);
    } else {
      const std::int64_t packetAt = NextOffset(reader) - 4;
      if (const Damage damage = ReadPesPacket(run, static_cast<int>(code & 0xFF))) {
        // As a demultiplexer that meets a malformed packet does: on at the next start code,
        // looked for from the damage on, since the packet's length may be damaged too.
        code = ~std::uint32_t{0};  // no byte of it can begin a start code
        const bool found = FindNextStartCode(reader, code);
        ++damaged;
        Tell(options.messages, WalkNote::kDamage,
             WentOn(packetAt, std::string("damaged packet (") + damage + ")", found, reader));
        if (!found) break;
        codeRead = true;
      }
    }
    if (ReaderAtEnd(reader)) break;
  }
  ReportProgress(progress, 0);
  return damaged;
}

}  // namespace camdrop
