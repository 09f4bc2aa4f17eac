// camdrop-cli: the engine without a window, for scripts, tests and machines with no display.
#include <CLI/CLI.hpp>

#include "cli/commands.h"

int main(int argc, char** argv) {
  CLI::App app{"Camdrop: copies a camcorder's recordings to a folder."};
  app.set_version_flag("--version", "Camdrop " CAMDROP_VERSION);
  app.require_subcommand(0, 1);
  camdrop::cli::AddScanCommands(app);
  camdrop::cli::AddDemuxCommand(app);

  CLI11_PARSE(app, argc, argv);
  if (app.get_subcommands().empty()) {
    std::printf("%s", app.help().c_str());
  }
  return 0;
}
