// The option flags that the copying commands share. An option not given on the command
// line keeps the value from the settings file, which is read but never written here.
#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "app/options.h"
#include "cli/settings_in_force.h"

namespace camdrop::cli {

struct OptionFlags {
  std::optional<int> changeFileExtension, demux, demuxKeepOriginal, preserveTime,
      renameVideoUsingTime, renameImageUsingTime;
  std::optional<std::string> destination;    // in its normal form (NormalDestination)
  std::optional<std::string> folderPattern;  // --folders: day folders by this pattern
};

// --mpg/--no-mpg, --demux/--no-demux, --keep-original/--no-keep-original,
// --preserve-time/--no-preserve-time, --rename-video-by-time/--no-rename-video-by-time,
// --rename-image-by-time/--no-rename-image-by-time, --to DIR, --folders PATTERN (each copy
// into the folder below DIR that PATTERN gives for its day; a pattern that would leave DIR
// is refused while the command line is read). The last of a pair wins.
// Each help text shows the value in force in `settings`. An empty DIR stands for the
// destination a copy without --to uses.
void AddOptionFlags(CLI::App& command, OptionFlags& flags, const SettingsInForce& settings);

// The options of this run: those given as flags over `inForce`. Without a destination from
// either, the one a copy without --to uses.
Options OptionsOfRun(const OptionFlags& flags, const Options& inForce);

}  // namespace camdrop::cli
