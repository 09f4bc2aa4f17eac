// The copy job on a console. Each step and end of an entry is one line on standard output
// ("FILE: Copying", "FILE: Failed (reason)"), and so is a file type that the copy settles
// ("FILE: Video (4:3)"); on a terminal the progress is one line
// redrawn on standard error; the overwrite question is answered by a flag or asked on the
// terminal, and a copy that Keep Both names anew says its name ("FILE: Named NAME"); a refusal, and
// a card that could not be ejected, go to standard error. Single-threaded: the job runs on the
// thread that uses this.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/progress_line.h"
#include "copy/copy_events.h"

namespace camdrop::cli {

struct ConsoleSettings {
  std::FILE* out = stdout;        // status lines and boxes
  std::FILE* errors = stderr;     // why the job was refused, or a card is still in
  std::FILE* progress = nullptr;  // a terminal for the progress line, or none
  bool quiet = false;             // only failures
  // To every question; nothing: ask on a terminal, else Decline.
  std::optional<OverwriteAnswer> answer;
};

class ConsoleJob final : public CopyJobEvents {
 public:
  // `files`: the card files of the catalogue's entries, in its order.
  ConsoleJob(const ConsoleSettings& settings, const std::vector<std::string>& files);

  // The entries that ended Done, their bytes, and those that ended Failed.
  int DoneFiles() const { return doneFiles_; }
  std::uint64_t DoneBytes() const { return doneBytes_; }
  int FailedFiles() const { return failedFiles_; }

  void JobRefused(const Refusal& refusal) override;
  void JobStarted() override {}
  OverwriteAnswer AskOverwrite() override;
  // "FILE: Named NAME", the copy's new name after Keep Both.
  void EntryRenamed(int entry, const std::string& name) override;
  void StepStarted(int entry, EntryStep step) override;
  void EntryTypeChanged(int entry, const FileEntry& now) override;
  void Progress(int percent) override { progress_.Show(percent); }
  void EntryFinished(int entry, EntryStatus status, const std::string& reason) override;
  void JobEnded(const CopyJobSummary& summary) override;

 private:
  struct File {
    std::string path;
    std::uint64_t size = 0;
  };

  const File& FileAt(int entry);
  void PrintLine(const std::string& line);

  ConsoleSettings settings_;
  ProgressLine progress_;
  std::vector<File> files_;
  File unknown_;
  int progressEntry_ = -1;  // the entry whose file the progress line shows
  int doneFiles_ = 0, failedFiles_ = 0;
  std::uint64_t doneBytes_ = 0;
};

}  // namespace camdrop::cli
