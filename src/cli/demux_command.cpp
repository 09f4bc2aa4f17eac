// camdrop-cli demux FILE...: splits each file into its elementary streams beside it.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "demux/demultiplexer.h"

namespace camdrop::cli {

void AddDemuxCommand(CLI::App& app) {
  struct Arguments {
    std::vector<std::string> files;
    bool quiet = false;
  };
  auto arguments = std::make_shared<Arguments>();
  CLI::App* command =
      app.add_subcommand("demux", "Split MPEG program or transport streams into stream files.");
  command->add_option("files", arguments->files, "Files to split")->required();
  command->add_flag("--quiet", arguments->quiet, "Leave out the percentages");
  command->callback([arguments] {
    // A callback that shows nothing stands in for the percentages on standard output.
    ProgressCallback progress;
    if (arguments->quiet) progress = [](int) {};
    for (const std::string& file : arguments->files) {
      try {
        Demultiplex(file, progress, nullptr, stdout);
      } catch (const DemuxError& error) {
        std::fputs(error.what(), stdout);
        std::fflush(stdout);
        throw CLI::RuntimeError(1);
      }
    }
    std::fflush(stdout);
  });
}

}  // namespace camdrop::cli
