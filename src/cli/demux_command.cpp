// camdrop-cli demux FILE...: splits each file into its elementary streams beside it.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/file_facts.h"
#include "cli/interrupt.h"
#include "cli/progress_line.h"
#include "demux/demultiplexer.h"

namespace camdrop::cli {
namespace {

struct DemuxArguments {
  std::vector<std::string> files;
  bool quiet = false;
};

int RunDemux(const DemuxArguments& arguments) {
  static CancelFlag cancel{0};  // static: the signal handler keeps its address
  CatchInterrupts(cancel);

  ProgressLine line(ProgressTerminal());
  std::uint64_t bytes = 0;
  for (const std::string& file : arguments.files) bytes += FileLength(file).value_or(0);
  line.StartJob(static_cast<int>(arguments.files.size()), bytes);
  // Never empty: an empty callback would have the percentages printed to standard output.
  const ProgressCallback progress = [&line](int percent) { line.Show(percent); };

  int split = 0, failed = 0;
  for (const std::string& file : arguments.files) {
    if (IsCancelled(&cancel)) break;
    line.StartFile(file, FileLength(file).value_or(0));
    line.StartStep("Demultiplexing");
    DemuxResult result;
    try {
      result = Demultiplex(file, progress, &cancel, arguments.quiet ? nullptr : stdout);
    } catch (const DemuxError& error) {
      // The message, then on to the next file: one damaged input spoils no other.
      line.Clear();
      line.FinishFile();
      std::fputs(error.what(), stdout);
      std::fflush(stdout);
      ++failed;
      continue;
    }
    line.Clear();
    line.FinishFile();
    if (IsCancelled(&cancel)) break;
    ++split;
    if (!arguments.quiet) {
      for (const std::string& written : result.files) {
        std::printf("Wrote %s (%llu bytes)\n", written.c_str(),
                    static_cast<unsigned long long>(FileLength(written).value_or(0)));
      }
    }
    std::fflush(stdout);
  }

  int interrupted = InterruptedStatus();
  if (arguments.files.size() > 1 || interrupted != 0) {
    std::printf("%s%d of %zu files split, %d failed\n", interrupted != 0 ? "Interrupted: " : "",
                split, arguments.files.size(), failed);
  }
  std::fflush(stdout);
  if (interrupted != 0) return interrupted;
  return failed > 0 ? kSomeFailed : kAllDone;
}

}  // namespace

void AddDemuxCommand(CLI::App& app) {
  auto arguments = std::make_shared<DemuxArguments>();
  CLI::App* command =
      app.add_subcommand("demux", "Split MPEG program or transport streams into stream files.");
  command->add_option("files", arguments->files, "Files to split")->required();
  command->add_flag("--quiet,-q", arguments->quiet, "Print only failures and the summary");
  command->callback([arguments] {
    if (int status = RunDemux(*arguments); status != 0) throw CLI::RuntimeError(status);
  });
}

}  // namespace camdrop::cli
