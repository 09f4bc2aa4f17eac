#include "demux/demultiplexer.h"

#include "demux/bit_reader.h"
#include "demux/program_stream.h"
#include "demux/stream_ids.h"
#include "demux/stream_outputs.h"
#include "demux/transport_stream.h"
#include "platform/platform.h"

namespace camdrop {

using namespace demux;

DemuxResult Demultiplex(const std::string& path, const ProgressCallback& progress,
                const CancelFlag* cancelFlag, std::FILE* messages) {
  // Both close what they hold if an error ends the run early.
  StreamOutputs outputs;
  BitReader reader;
  ResetOutputs(outputs);
  OpenReader(reader, path);

  // Bytes before the first pack start code or sync byte are passed over.
  bool transportStream = false;
  for (;;) {
    if (ReaderAtEnd(reader)) throw DemuxError("Unknown file type.\n");
    if (PeekBits(reader, 32) == kPackStartCode) break;
    if (PeekBits(reader, 8) == kTransportSyncByte) {
      transportStream = true;
      break;
    }
    SkipBytes(reader, 1);
  }

  SetOutputBase(outputs, path);
  if (transportStream) {
    DemuxTransportStream(reader, outputs, path, messages);
  } else {
    DemuxProgramStream(reader, outputs, path, progress, cancelFlag, messages);
  }
  return DemuxResult{outputs.opened};
}

std::vector<std::string> ExistingStreamFiles(const std::string& copyPath) {
  StreamOutputs outputs;
  SetOutputBase(outputs, copyPath);
  std::vector<std::string> found;
  for (const char* extension : {"m2v", "m2a", "ac3", "dts", "pcm", "mpg"}) {
    std::string name = outputs.basePath + "." + extension;
    if (name != copyPath && platform::FileExists(name)) found.push_back(name);
  }
  return found;
}

}  // namespace camdrop
