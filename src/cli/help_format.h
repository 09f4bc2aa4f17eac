// The help screens: each option flag pair on one line as "--mpg, --no-mpg", without the
// "{false}" that CLI11 adds to the name of a negated flag (it reads as the option's
// default, which it is not), and the exit statuses at the end of every screen.
#pragma once

#include <CLI/CLI.hpp>

namespace camdrop::cli {

class HelpFormatter final : public CLI::Formatter {
 public:
  std::string make_option_name(const CLI::Option* option, bool isPositional) const override;
};

// Sets the formatter on `app`; done before any subcommand is added, which takes it over.
void UseHelpFormat(CLI::App& app);

// The exit statuses at the end of the help of `app` and of each of its subcommands.
void AddExitStatusFooters(CLI::App& app);

}  // namespace camdrop::cli
