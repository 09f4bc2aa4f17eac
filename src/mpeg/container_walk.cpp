/*
 * Sends the reader to the walk for the probed kind; start.offset is not used here, so the reader
 * must already stand there.
 */
#include "mpeg/container_walk.h"

#include "mpeg/program_stream.h"
#include "mpeg/transport_stream.h"

namespace camdrop {

void WalkContainer(BitReader& reader, const ContainerStart& start, PayloadSink& sink,
                   const std::string& path, const ProgressCallback& progress,
                   const CancelFlag* cancelFlag, std::FILE* messages) {
  switch (start.kind) {
    case Container::kProgramStream:
      WalkProgramStream(reader, sink, path, progress, cancelFlag, messages);
      break;
    case Container::kTransportStream:
      // With a packetSize of 192, the walk expects 192 - 188 = 4 bytes before each later sync
      // byte.
      WalkTransportStream(reader, sink, path, messages, start.packetSize);
      break;
    case Container::kNone: break;
  }
}

}  // namespace camdrop
