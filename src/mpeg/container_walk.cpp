#include "mpeg/container_walk.h"

#include <limits>

#include "mpeg/program_stream.h"
#include "mpeg/start_codes.h"
#include "mpeg/transport_stream.h"

namespace camdrop {

namespace {

// Every byte from the reader on is payload of the one video stream.
void WalkVideoStream(BitReader& reader, PayloadSink& sink) {
  if (!sink.Wants(mpeg::kVideoStream0)) return;
  while (!ReaderAtEnd(reader) && !sink.Done()) {
    const std::int64_t offset = ReaderOffset(reader);
    const std::int64_t taken = TakeBlockBytes(reader, std::numeric_limits<std::int64_t>::max(),
                                              [&](std::span<const std::uint8_t> bytes) {
                                                sink.Take(mpeg::kVideoStream0, bytes, offset);
                                              });
    if (taken == 0) break;  // not byte-aligned: no stream of bytes starts here
  }
}

}  // namespace

WalkSummary WalkContainer(BitReader& reader, const ContainerStart& start, PayloadSink& sink,
                          const WalkOptions& options) {
  WalkSummary summary{start.kind};
  switch (start.kind) {
    case Container::kProgramStream:
      summary.damaged = WalkProgramStream(reader, sink, options);
      break;
    case Container::kTransportStream:
      // Its walk can't be stopped: it would run to its end only to be thrown away.
      if (IsCancelled(options.cancelFlag)) break;
      summary.damaged = WalkTransportStream(reader, sink, options.messages, start.packetSize);
      break;
    case Container::kVideoStream: WalkVideoStream(reader, sink); break;
    case Container::kNone: break;
  }
  return summary;
}

WalkSummary WalkFile(BitReader& reader, PayloadSink& sink, const WalkOptions& options,
                     Unpacketed unpacketed) {
  ContainerStart start = FindContainerStart(reader);
  if (start.kind == Container::kNone && unpacketed == Unpacketed::kVideoStream &&
      RewindReader(reader)) {
    start = {Container::kVideoStream, 0};
  }
  return WalkContainer(reader, start, sink, options);
}

}  // namespace camdrop
