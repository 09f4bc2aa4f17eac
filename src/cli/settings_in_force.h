// The settings file as this run found it: the options it gives and which of them it set, so
// that --help can show the value each option has now and where that value comes from.
#pragma once

#include <set>
#include <string>

#include "app/options.h"

namespace camdrop::cli {

struct SettingsInForce {
  Options options;             // the initial values, with the file's over them
  std::set<std::string> keys;  // the integer options and settings that the file set
};

// Reads the settings file. Called once, before the commands and their help are built.
SettingsInForce LoadSettingsInForce();

// The value in force of integer option or setting `key` (EjectWhenDone) for a help text: "(from the
// settings file: on)" or "(default: off)".
std::string ValueInForceNote(const SettingsInForce& settings, const std::string& key);

}  // namespace camdrop::cli
