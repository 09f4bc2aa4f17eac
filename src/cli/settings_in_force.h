// The settings file as this run found it: which options it set, so that --help can show
// the value each option has now and where that value comes from.
#pragma once

#include <string>

namespace camdrop::cli {

// Reads the settings file into the option variables (app/options.h) and notes which
// options it set. Called once, before the commands and their help are built.
void LoadSettingsInForce();

// The value in force of integer option or setting `key` (EjectWhenDone) for a help text: "(from the
// settings file: on)" or "(default: off)".
std::string ValueInForceNote(const std::string& key);

}  // namespace camdrop::cli
