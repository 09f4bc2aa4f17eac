// The option flags that the copying commands share. An option not given on the command
// line keeps the value from the settings file, which is read but never written here.
#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace camdrop::cli {

struct OptionFlags {
  std::optional<int> changeFileExtension, demux, demuxKeepOriginal, preserveTime,
      renameVideoUsingTime, renameImageUsingTime;
  std::optional<std::string> destination;
};

// --mpg/--no-mpg, --demux/--no-demux, --keep-original/--no-keep-original,
// --preserve-time/--no-preserve-time, --rename-video-by-time/--no-rename-video-by-time,
// --rename-image-by-time/--no-rename-image-by-time, --to DIR. The last of a pair wins.
// Each help text shows the value in force (settings_in_force.h), so the settings file is
// read before this is called.
void AddOptionFlags(CLI::App& command, OptionFlags& flags);

// Sets the option variables given as flags over those of the settings file; an empty
// destination becomes the one a copy without --to uses.
void ApplyOptionFlags(const OptionFlags& flags);

}  // namespace camdrop::cli
