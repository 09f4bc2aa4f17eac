/*
 * Runs a callback over a list of files while keeping the progress line, the counts and the
 * interrupt state. Sizes are summed first for the job's total; then each file is checked, started,
 * handed over and finished. The cancel flag is polled between files and also passed to the
 * callback, which can stop midway.
 */
#include "cli/file_loop.h"

#include <cstdint>

#include "cli/exit_status.h"
#include "cli/file_facts.h"
#include "cli/interrupt.h"
#include "cli/user_message.h"
#include "platform/files.h"

namespace camdrop::cli {

bool ReportUnreadable(const std::string& path) {
  const char* why = nullptr;
  // The tests go from existence to kind to opening, so the message names the first thing wrong.
  if (!platform::FileExists(path)) {
    why = ": there is no such file";
  } else if (!platform::IsRegularFile(path)) {
    // A folder, FIFO or device: opening one could block, and reading it would mislead.
    why = ": is not a file";
  } else if (std::FILE* file = platform::OpenFile(path, "rb")) {
    std::fclose(file);
  } else {
    why = ": cannot be read";
  }
  if (why != nullptr) TellUser(path + why);
  return why != nullptr;
}

int ExitStatusOf(const FileCounts& counts) {
  if (counts.interrupted != 0) return counts.interrupted;
  if (counts.unreadable > 0) return kNothingToDo;
  return counts.failed > 0 ? kSomeFailed : kAllDone;
}

FileCounts ForEachFile(const std::vector<std::string>& files,
                       const std::function<FileResult(const std::string& file, ProgressLine& line,
                                                      const CancelFlag& cancel)>& each) {
  static CancelFlag cancel{0};  // static: the signal handler keeps its address
  CatchInterrupts(cancel);
  ProgressLine line(ProgressTerminal());
  std::uint64_t bytes = 0;
  for (const std::string& file : files) bytes += platform::FileLength(file).value_or(0);
  line.StartJob(static_cast<int>(files.size()), bytes);

  FileCounts counts;
  for (const std::string& file : files) {
    if (IsCancelled(&cancel)) break;
    if (ReportUnreadable(file)) {
      ++counts.unreadable;
      // An unreadable file is in both counts, so one missing file alone gives failed 1 and exit
      // status 2.
      ++counts.failed;
      line.FinishFile();
      continue;
    }
    line.StartFile(file, platform::FileLength(file).value_or(0));
    const FileResult result = each(file, line, cancel);
    line.Clear();
    line.FinishFile();
    // A cancelled file enters no count, so the counts can add up to less than the list.
    if (result == FileResult::Cancelled) break;
    counts.done += result == FileResult::Done;
    counts.leftAlone += result == FileResult::LeftAlone;
    counts.failed += result == FileResult::Failed;
  }
  // Read after the loop, so a signal during the last file still shows in the exit status.
  counts.interrupted = InterruptedStatus();
  return counts;
}

}  // namespace camdrop::cli
