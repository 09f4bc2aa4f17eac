// camdrop-cli demux FILE...: splits each file into its elementary streams beside it.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/file_facts.h"
#include "cli/file_loop.h"
#include "cli/progress_line.h"
#include "cli/user_message.h"
#include "demux/demultiplexer.h"
#include "platform/files.h"

namespace camdrop::cli {
namespace {

struct DemuxArguments {
  std::vector<std::string> files;
  bool quiet = false;
};

FileResult DemuxOne(const std::string& file, const DemuxArguments& arguments, ProgressLine& line,
                    const CancelFlag& cancel) {
  // Never empty: an empty callback would have the percentages printed with the messages.
  const ProgressCallback progress = [&line](int percent) { line.Show(percent); };
  // Left empty with --quiet, which drops the notes and the damage warnings alike; a failure is
  // still told below.
  WalkMessages messages;
  if (!arguments.quiet) {
    messages = [&](WalkNote note, const std::string& text) {
      // A warning gets a line of its own with the file's name, so the progress line has to go
      // first. Other notes are written just as they come, with no line end added.
      if (note == WalkNote::kDamage) {
        line.Clear();
        TellUser(file + ": warning: " + text);
        return;
      }
      std::fputs(text.c_str(), stdout);
      // A percentage should show at once, not when the output buffer happens to fill.
      if (note == WalkNote::kPercent) std::fflush(stdout);
    };
  }
  line.StartStep("Demultiplexing");
  const DemuxResult result = Demultiplex(file, progress, &cancel, messages);
  line.Clear();
  // Looked at before the cancel flag, so a file that failed counts as failed even if an interrupt
  // came as well.
  if (result == StepStatus::Failed) {
    // The message, then on to the next file: one damaged input spoils no other.
    TellUser(file + ": " + result.message);
    return FileResult::Failed;
  }
  if (IsCancelled(&cancel)) return FileResult::Cancelled;
  if (!arguments.quiet) {
    // Lengths are read back from the files after the split; one that cannot be had is shown as 0.
    for (const std::string& written : result.value) {
      std::printf("Wrote %s (%llu bytes)\n", written.c_str(),
                  static_cast<unsigned long long>(platform::FileLength(written).value_or(0)));
    }
  }
  std::fflush(stdout);
  return FileResult::Done;
}

int RunDemux(const DemuxArguments& arguments) {
  const FileCounts counts = ForEachFile(
      arguments.files, [&](const std::string& file, ProgressLine& line, const CancelFlag& cancel) {
        return DemuxOne(file, arguments, line, cancel);
      });
  // A single file that was not interrupted needs no totals. The total is the number of files
  // named, so a run stopped after the first of five can say "Interrupted: 1 of 5 files split, 0
  // failed".
  if (arguments.files.size() > 1 || counts.interrupted != 0) {
    std::printf("%s%d of %zu files split, %d failed\n",
                counts.interrupted != 0 ? "Interrupted: " : "", counts.done, arguments.files.size(),
                counts.failed);
  }
  std::fflush(stdout);
  return ExitStatusOf(counts);
}

}  // namespace

void AddDemuxCommand(CLI::App& app) {
  // Shared with the callback, because parsing fills it and the command reads it after this
  // function has returned.
  auto arguments = std::make_shared<DemuxArguments>();
  CLI::App* command =
      app.add_subcommand("demux", "Split MPEG program or transport streams into stream files.");
  command->add_option("files", arguments->files, "Files to split")->required();
  command->add_flag("--quiet,-q", arguments->quiet, "Print only failures and the summary");
  RunsAs(*command, [arguments] { return RunDemux(*arguments); });
}

}  // namespace camdrop::cli
