// Each subcommand of camdrop-cli registers itself on the application here.
#pragma once

#include <functional>

#include <CLI/CLI.hpp>

#include "cli/settings_in_force.h"

namespace camdrop::cli {

// Makes `run` the command's work: its result is the program's exit status (a non-zero one
// ends the program through CLI::RuntimeError).
inline void RunsAs(CLI::App& command, std::function<int()> run) {
  command.callback([run = std::move(run)] {
    if (int status = run(); status != 0) throw CLI::RuntimeError(status);
  });
}

// The commands that take option flags start from `settings`, which outlives `app`.
// scan [--card DIR]... [--names] [option flags]; sample-card DIR.
void AddScanCommands(CLI::App& app, const SettingsInForce& settings);
// demux FILE... [--quiet]
void AddDemuxCommand(CLI::App& app);

// copy [--to DIR] [--card DIR]... [--overwrite | --no-overwrite] [option flags]
void AddCopyCommand(CLI::App& app, const SettingsInForce& settings);
// check-aspect FILE... and fix-aspect FILE...
void AddAspectCommands(CLI::App& app);
// autoplay --register | --unregister (Windows)
void AddAutoPlayCommand(CLI::App& app);

}  // namespace camdrop::cli
