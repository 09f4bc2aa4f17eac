// camdrop-cli: the engine without a window, for scripts, tests and machines with no display.
#include <string>

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/help_format.h"
#include "cli/settings_in_force.h"
#include "cli/user_message.h"

int main(int argc, char** argv) try {
  // Before the commands are built: their help shows the values in force.
  const camdrop::cli::SettingsInForce settings = camdrop::cli::LoadSettingsInForce();

  CLI::App app{"Camdrop: copies a camcorder's recordings to a folder."};
  camdrop::cli::UseHelpFormat(app);
  app.set_version_flag("-V,--version", "Camdrop " CAMDROP_VERSION);
  // Set before the subcommands are added: they take it then. A parse error names the
  // program, as a terminal user expects of a message.
  app.failure_message([](const CLI::App* command, const CLI::Error& error) {
    return std::string(camdrop::cli::kProgramName) + ": " +
           CLI::FailureMessage::simple(command, error);
  });
  app.require_subcommand(0, 1);
  // "/path" is a file, not a Windows-style option (Wine passes Unix paths as they are).
  // Set first: subcommands take the setting when they are added.
  app.allow_windows_style_options(false);
  camdrop::cli::AddAspectCommands(app);
  camdrop::cli::AddDemuxCommand(app);
  camdrop::cli::AddScanCommands(app, settings);
  camdrop::cli::AddCopyCommand(app, settings);
  camdrop::cli::AddAutoPlayCommand(app);
  camdrop::cli::AddExitStatusFooters(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::RuntimeError& e) {
    // A command's own result.
    return e.get_exit_code();
  } catch (const CLI::ParseError& e) {
    // Help and version end with 0; arguments that don't parse with 2.
    return app.exit(e) == 0 ? camdrop::cli::kAllDone : camdrop::cli::kNothingToDo;
  }
  if (app.get_subcommands().empty()) {
    std::printf("%s", app.help().c_str());
  }
  return camdrop::cli::kAllDone;
} catch (...) {
  // Nothing thrown ends the program in an abort: the user is told what stopped the command.
  return camdrop::cli::TellUncaught(std::current_exception());
}
