// Each subcommand of camdrop-cli registers itself on the application here. A command's
// callback throws CLI::RuntimeError(status) to end the program with that exit status.
#pragma once

#include <CLI/CLI.hpp>

namespace camdrop::cli {

// scan [--card DIR]... [--names] [option flags]; sample-card DIR.
void AddScanCommands(CLI::App& app);
// demux FILE... [--quiet]
void AddDemuxCommand(CLI::App& app);

// copy [--to DIR] [--card DIR]... [--overwrite | --no-overwrite] [option flags]
void AddCopyCommand(CLI::App& app);

// check-aspect FILE... and fix-aspect FILE...
void AddAspectCommands(CLI::App& app);

}  // namespace camdrop::cli
