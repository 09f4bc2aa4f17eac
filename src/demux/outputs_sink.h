// The sink of the demultiplexer's walks: each stream it writes has its payload appended to
// its stream file.
#pragma once

#include <cstdint>
#include <span>

#include "demux/stream_outputs.h"
#include "mpeg/payload_sink.h"
#include "mpeg/start_codes.h"

namespace camdrop {

// The streams the demultiplexer writes to files of their own.
inline bool IsDemultiplexedStream(int streamId) {
  return streamId == mpeg::kVideoStream0 || streamId == mpeg::kAudioStream0 ||
         streamId == mpeg::kPrivateStream1;
}

class OutputsSink final : public PayloadSink {
 public:
  explicit OutputsSink(StreamOutputs& outputs) : outputs_(outputs) {}
  void Take(int slot, std::span<const std::uint8_t> bytes, std::int64_t) override {
    if (bytes.size() == 1) {
      WriteStreamByte(outputs_, slot, bytes[0]);
    } else {
      WriteStreamBytes(outputs_, slot, bytes);
    }
  }
  bool Wants(int streamId) const override { return IsDemultiplexedStream(streamId); }

 private:
  StreamOutputs& outputs_;
};

}  // namespace camdrop
