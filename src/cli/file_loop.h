// The frame of the commands that work file by file (demux, fix-aspect): Ctrl+C stops them
// between steps, one progress line follows all the files, and a file that fails, or can't
// be read at all, spoils no other.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/progress_line.h"
#include "common/progress.h"

namespace camdrop::cli {

enum class FileResult { Done, LeftAlone, Failed, Cancelled };

struct FileCounts {
  int done = 0, leftAlone = 0, failed = 0;  // failed: the unreadable ones too
  int unreadable = 0;   // files not there, or that can't be opened: nothing to work on
  int interrupted = 0;  // InterruptedStatus() once the loop has ended: 0, or its exit status
};

// When `path` can't be opened for reading, says so to the user ("camdrop-cli: FILE: there
// is no such file") and returns true.
bool ReportUnreadable(const std::string& path);

// The exit status of a run with these counts: the interrupt's, else 2 when a file could not
// be read, else 1 when one failed, else 0.
int ExitStatusOf(const FileCounts& counts);

// Runs `each` on every file that can be read, in turn, with the progress line started for
// it and cleared after, until a file is Cancelled or Ctrl+C has been pressed.
FileCounts ForEachFile(const std::vector<std::string>& files,
                       const std::function<FileResult(const std::string& file, ProgressLine& line,
                                                      const CancelFlag& cancel)>& each);

}  // namespace camdrop::cli
