// Copies one camcorder file to its destination in 1 MiB blocks, with progress and cancel.
#pragma once

#include <string>

#include "common/progress.h"

namespace camdrop {

enum class CopyResult { Copied, Cancelled, Failed };

// Copies `source` to `destination`. The bytes go into a temporary file beside the
// destination, which is flushed to the disk and only then renamed over it: a copy that
// was cancelled or failed (a file that can't be opened, a read error, a full disk, a
// source that ended early) is removed, and an earlier file of that name stays whole.
// Progress: 0, the percent after each block, 0. The cancel flag is looked at after each
// block and once more before the rename.
CopyResult CopyFileWithProgress(const std::string& source, const std::string& destination,
                                const ProgressCallback& progress, const CancelFlag* cancelFlag);

// The temporary file that CopyFileWithProgress writes for `destination`.
std::string PartialCopyPath(const std::string& destination);

}  // namespace camdrop
