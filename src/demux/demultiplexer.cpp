#include "demux/demultiplexer.h"

#include <algorithm>

#include "common/same_name.h"
#include "demux/outputs_sink.h"
#include "demux/stream_outputs.h"
#include "mpeg/bit_reader.h"
#include "mpeg/container_walk.h"
#include "mpeg/mpeg_error.h"
#include "platform/files.h"

namespace camdrop {

namespace {

DemuxResult Split(const std::string& path, const ProgressCallback& progress,
                  const CancelFlag* cancelFlag, const WalkMessages& messages,
                  const StreamCheck& check, const DemuxTuning& tuning) {
  // Both close what they hold if an error ends the run early; the outputs remove their
  // temporaries then.
  StreamOutputs outputs;
  BitReader reader(tuning.readBlock);
  ResetOutputs(outputs);
  outputs.halfSize = std::max(tuning.outputBlock / 2, 1);
  if (tuning.writer != nullptr) outputs.writer = tuning.writer;
  outputs.replaceEarlier = tuning.replaceEarlier;
  OpenReader(reader, path);
  SetOutputBase(outputs, path);

  OutputsSink sink(outputs);
  const WalkSummary walk =
      WalkFile(reader, sink, {progress, cancelFlag, messages}, Unpacketed::kNothing);
  if (walk.walked == Container::kNone) throw MpegError("Unknown file type.", reason::kDamaged);
  CloseReader(reader);
  CloseAllOutputs(outputs);
  DemuxResult result;
  // A cancelled run leaves nothing: its files would look complete and are not.
  if (IsCancelled(cancelFlag)) {
    DiscardOutputs(outputs);
    result.status = StepStatus::Cancelled;
    return result;
  }
  if (outputs.files.empty()) {
    if (walk.damaged > 0) {
      throw MpegError("No video or audio stream could be split from the damaged file " + path + ".",
                      reason::kDamaged);
    }
    throw MpegError("No video or audio stream found in file " + path + ".", reason::kNoStreams);
  }
  result.value = CommitOutputs(outputs, check);
  result.status = StepStatus::Done;
  return result;
}

}  // namespace

DemuxResult Demultiplex(const std::string& path, const ProgressCallback& progress,
                        const CancelFlag* cancelFlag, const WalkMessages& messages,
                        const StreamCheck& check, const DemuxTuning& tuning) {
  try {
    return Split(path, progress, cancelFlag, messages, check, tuning);
  } catch (const MpegError& error) {
    // The error ends here: the caller gets its reason and text with the result.
    DemuxResult failed;
    failed.status = StepStatus::Failed;
    failed.reason = error.reason();
    failed.message = error.what();
    return failed;
  }
}

std::vector<std::string> ExistingStreamFiles(const std::string& copyPath) {
  StreamOutputs outputs;
  SetOutputBase(outputs, copyPath);
  std::vector<std::string> found;
  auto take = [&](const std::string& name) {
    // The copy itself is never one of its streams, whatever the letter case.
    if (!SameName(name, copyPath) && platform::FileExists(name)) found.push_back(name);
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
