#include "demux/demultiplexer.h"

#include "common/ascii_case.h"
#include "demux/bit_reader.h"
#include "demux/program_stream.h"
#include "demux/stream_detection.h"
#include "demux/stream_ids.h"
#include "demux/stream_outputs.h"
#include "demux/transport_stream.h"
#include "platform/files.h"

namespace camdrop {

using namespace demux;

DemuxResult Demultiplex(const std::string& path, const ProgressCallback& progress,
                const CancelFlag* cancelFlag, std::FILE* messages,
                const StreamCheck& check) {
  // Both close what they hold if an error ends the run early; the outputs remove their
  // temporaries then.
  StreamOutputs outputs;
  BitReader reader;
  ResetOutputs(outputs);
  OpenReader(reader, path);

  const StreamStart start = FindStreamStart(reader);
  SetOutputBase(outputs, path);
  if (start.kind == StreamKind::kTransport) {
    // It would run to its end only to be thrown away.
    if (IsCancelled(cancelFlag)) return {};
    DemuxTransportStream(reader, outputs, path, messages, start.packetSize);
  } else {
    DemuxProgramStream(reader, outputs, path, progress, cancelFlag, messages);
  }
  // A cancelled run leaves nothing: its files would look complete and are not.
  if (IsCancelled(cancelFlag)) {
    DiscardOutputs(outputs);
    return {};
  }
  if (outputs.files.empty()) {
    throw DemuxError("No video or audio stream found in file " + path + ".\n", reason::kNoStreams);
  }
  return DemuxResult{CommitOutputs(outputs, check)};
}

std::vector<std::string> ExistingStreamFiles(const std::string& copyPath) {
  StreamOutputs outputs;
  SetOutputBase(outputs, copyPath);
  std::vector<std::string> found;
  auto take = [&](const std::string& name) {
    // The copy itself is never one of its streams, whatever the letter case.
    if (!EqualIgnoringCase(name, copyPath) && platform::FileExists(name)) found.push_back(name);
  };
  for (const char* extension : {"m2v", "m2a", "ac3", "dts", "pcm", "mpg"}) {
    take(outputs.basePath + "." + extension);
  }
  for (int slot = 0; slot < kOutputSlotCount; ++slot) {
    if (IsWrittenSlot(slot)) {
      take(outputs.basePath + "-" + SlotTag(slot) + "." + OutputExtension(slot));
    }
  }
  return found;
}

}  // namespace camdrop
