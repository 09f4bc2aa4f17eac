// Copies one camcorder file to its destination in 1 MiB blocks, with progress and cancel.
// The bytes go into a temporary of the job's own beside the destination
// (platform/temporary_file.h), which gets its final name only once complete and flushed, so
// no file under a final name is ever a partial copy. The card is read once: its bytes are
// hashed on their way, for the read-back.
#pragma once

#include <cstdint>
#include <string>

#include "common/content_hash.h"
#include "common/progress.h"
#include "common/step_result.h"
#include "copy/hashing_copy.h"
#include "platform/file_times.h"
#include "platform/temporary_file.h"

namespace camdrop {

// Copies `source` into `partial`, a temporary of `destination` made anew for this copy
// alone, never through an existing name: the temporaries of that name that interrupted runs
// left, and that no job holds, are removed first. The file under the final name is not
// touched. Cancelled or failed (a file that can't be opened, a read error, a full disk, a
// source that ended early): the partial copy is removed. The copy is written behind as it
// goes and flushed at the end. Progress: 0, after each block the percent known to be on the
// disk, 100 once flushed, 0. The cancel flag is looked at after each block and once more at
// the end. `watch`, when given, sees each block read from the source. Done: the bytes
// copied and their digest, as read from the source.
StepResult<CopiedBytes> CopyToPartial(const std::string& source, const std::string& destination,
                                      platform::TemporaryFile& partial,
                                      const ProgressCallback& progress,
                                      const CancelFlag* cancelFlag, const BlockWatch& watch = {});

// How a complete partial copy takes its final name.
struct FinalName {
  // A file of that name was there when the job asked whether to replace it. Otherwise a
  // file that appeared under the name since is never replaced: the copy fails instead.
  bool mayReplace = true;
  // Given to the copy before its last flush, so that the final name always carries them.
  const platform::FileTimes* times = nullptr;
};

// Gives a complete partial copy its final name `destination`: its times (when given),
// flushes its data and times, renames it, when it is still the file this job wrote, and
// flushes the folder's entry. On failure the partial copy is removed (unless another
// program put its own file in its place) and an earlier file of that name stays as it was
// (unless only the folder flush failed).
StepEnd FinishPartialCopy(platform::TemporaryFile& partial, const std::string& destination,
                          const FinalName& how = {});

// Removes the partial copy, if any.
void DiscardPartialCopy(platform::TemporaryFile& partial);

}  // namespace camdrop
