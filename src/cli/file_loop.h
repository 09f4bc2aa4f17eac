// The frame of the commands that work file by file (demux, fix-aspect): Ctrl+C stops them
// between steps, one progress line follows all the files, and a file that fails spoils no
// other.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/progress_line.h"
#include "common/progress.h"

namespace camdrop::cli {

enum class FileResult { Done, LeftAlone, Failed, Cancelled };

struct FileCounts {
  int done = 0, leftAlone = 0, failed = 0;
  int interrupted = 0;  // InterruptedStatus() once the loop has ended: 0, or its exit status
};

// Runs `each` on every file in turn, with the progress line started for it and cleared
// after, until a file is Cancelled or Ctrl+C has been pressed.
FileCounts ForEachFile(const std::vector<std::string>& files,
                       const std::function<FileResult(const std::string& file, ProgressLine& line,
                                                      const CancelFlag& cancel)>& each);

}  // namespace camdrop::cli
