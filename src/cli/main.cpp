// camdrop-cli: the engine without a window, for scripts, tests and machines with no display.
#include <CLI/CLI.hpp>

#include "cli/commands.h"

int main(int argc, char** argv) {
  CLI::App app{"Camdrop: copies a camcorder's recordings to a folder."};
  app.set_version_flag("--version", "Camdrop " CAMDROP_VERSION);
  app.require_subcommand(0, 1);
  // "/path" is a file, not a Windows-style option (Wine passes Unix paths as they are).
  app.allow_windows_style_options(false);
  camdrop::cli::AddAspectCommands(app);
  camdrop::cli::AddScanCommands(app);
  camdrop::cli::AddDemuxCommand(app);
  camdrop::cli::AddCopyCommand(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::RuntimeError& e) {
    // A command's own result.
    return e.get_exit_code();
  } catch (const CLI::ParseError& e) {
    // Help and version end with 0; arguments that don't parse with 2.
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (app.get_subcommands().empty()) {
    std::printf("%s", app.help().c_str());
  }
  return 0;
}
