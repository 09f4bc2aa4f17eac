// Where a walk over the packets of a program or transport stream hands the payload it
// finds, with the place of each byte in the file: the demultiplexer writes it to stream
// files, the aspect repair looks in the video for its headers.
#pragma once

#include <cstdint>
#include <span>

namespace camdrop {

// Slots 0 to 255: the PES stream with that stream id; 256 + substream id: a substream of
// private stream 1 in a program stream.
inline constexpr int kSubstreamSlotBase = 256;

class PayloadSink {
 public:
  // Payload of the stream in `slot`, in stream order; bytes[0] lies at file offset
  // `offset` and the rest follow it in the file.
  virtual void Take(int slot, std::span<const std::uint8_t> bytes, std::int64_t offset) = 0;
  // Whether the payload of PES stream `streamId` is to be handed on; the walks pass over
  // the rest.
  virtual bool Wants(int streamId) const = 0;
  // The program stream's first pack header is an MPEG-1 one (ISO/IEC 11172-1).
  virtual void Mpeg1ProgramStream() {}
  // True once the sink wants no more: the walk ends at the next packet.
  virtual bool Done() { return false; }

 protected:
  ~PayloadSink() = default;
};

}  // namespace camdrop
