#include "cli/file_loop.h"

#include <cstdint>

#include "cli/file_facts.h"
#include "cli/interrupt.h"
#include "platform/files.h"

namespace camdrop::cli {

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
    line.StartFile(file, platform::FileLength(file).value_or(0));
    const FileResult result = each(file, line, cancel);
    line.Clear();
    line.FinishFile();
    if (result == FileResult::Cancelled) break;
    counts.done += result == FileResult::Done;
    counts.leftAlone += result == FileResult::LeftAlone;
    counts.failed += result == FileResult::Failed;
  }
  counts.interrupted = InterruptedStatus();
  return counts;
}

}  // namespace camdrop::cli
