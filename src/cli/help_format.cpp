/*
 * Reworks the option names CLI11 builds for its help and sets the exit status footers.
 * AddExitStatusFooters reaches only subcommands that already exist, so it must run after they are
 * added.
 */
#include "cli/help_format.h"

#include <memory>

#include "cli/exit_status.h"

namespace camdrop::cli {

std::string HelpFormatter::make_option_name(const CLI::Option* option, bool isPositional) const {
  std::string name = CLI::Formatter::make_option_name(option, isPositional);
  for (std::size_t at; (at = name.find("{false}")) != std::string::npos;) name.erase(at, 7);
  for (std::size_t at = 0; (at = name.find(",--", at)) != std::string::npos; at += 3) {
    name.insert(at + 1, " ");
  }
  return name;
}

void UseHelpFormat(CLI::App& app) { app.formatter(std::make_shared<HelpFormatter>()); }

void AddExitStatusFooters(CLI::App& app) {
  app.footer(kExitStatusHelp);
  // The filter accepts all: without one, CLI11 returns only the subcommands that were parsed.
  for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
    command->footer(kExitStatusHelp);
  }
}

}  // namespace camdrop::cli
