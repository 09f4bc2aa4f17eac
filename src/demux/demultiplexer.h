// Splits an MPEG program stream or transport stream into one file per elementary stream,
// beside the input: <name>.m2v (video 0xE0), <name>.m2a (audio 0xC0), <name>.ac3, .dts,
// .pcm (substreams of private stream 1) and <name>.mpg (private stream 1 where it is not
// split). The input is never changed.
#pragma once

#include <string>
#include <vector>

#include "common/failure_reason.h"
#include "common/progress.h"
#include "common/step_result.h"
#include "demux/stream_check.h"
#include "demux/stream_outputs.h"
#include "mpeg/bit_reader.h"
#include "mpeg/walk_options.h"

namespace camdrop {

// How a run ended. Done: `value` holds the final path of every stream file, in the order
// they appeared, each complete and flushed to the disk, and so is the folder entry of its
// name. Failed: `reason` is the short reason for a copy job's row, `message` one line for
// the user (without a line end). Cancelled: no file.
struct DemuxResult : StepResult<std::vector<std::string>> {
  std::string message;
};

// How a run reads and writes: the input in blocks of `readBlock` bytes, each stream
// collected in a buffer of `outputBlock` (two halves, each written as it fills) and written
// by `writer`'s thread (null: one of the run's own). The program keeps these; fuzzing
// takes blocks of a few KiB, which the sanitizers hand out without a mapping of their own
// for each run, and one writer for all its runs.
struct DemuxTuning {
  int readBlock = kReaderBlockSize;
  int outputBlock = kOutputBufferSize;  // at least 2
  BackgroundWriter* writer = nullptr;
  // False: a final name that is taken when its stream begins fails the run instead of being
  // replaced.
  bool replaceEarlier = true;
};

// Every stream file beside `copyPath` that a demultiplexing of it could have written and
// that exists now: its base name with a stream extension, and the tagged names of second
// streams ("<base>-<tag>.<ext>", tag as in SlotTag). Never the copy itself, nor a
// temporary.
std::vector<std::string> ExistingStreamFiles(const std::string& copyPath);

// Returns when the run is over: finished, failed or cancelled (the flag is looked at in
// program streams as they go, and for either kind once more at the end). Progress goes to
// the callback; with an empty one the percentages go to `messages` as kPercent. `messages`
// also receives the line that names the kind of stream and, as kDamage, each damaged place
// that the walk passed over to go on after it; empty (the default) means no messages.
// The stream files are written under temporary names of the run's own ("<name>.<16 hex
// digits>.part") and get their final names only when the whole run has completed; a cancelled run
// returns no files and leaves none. A transport stream, of 188-byte packets or of 192 with a time
// code before each, is recognised by kTransportSyncRun sync bytes in a row (fewer only in a file
// too short to hold them: see TransportPacketSizeAt). Fails when the input can't be read, an output
// can't be written, the file holds no stream, or the run found no video or audio (the reason then
// says the file is damaged if it met damage); every temporary is removed by then and no earlier
// file of a final name has been touched.
// `check`, when given, looks at the flushed temporaries before they are renamed (see
// CommitOutputs).
DemuxResult Demultiplex(const std::string& path, const ProgressCallback& progress,
                        const CancelFlag* cancelFlag, const WalkMessages& messages = {},
                        const StreamCheck& check = {}, const DemuxTuning& tuning = {});

}  // namespace camdrop
