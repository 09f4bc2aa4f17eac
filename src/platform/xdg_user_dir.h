// A folder of the XDG user dirs (Linux only; Windows has no such file).
#pragma once

#include <optional>
#include <string>

namespace camdrop::platform {

// The folder that the user-dirs file ($XDG_CONFIG_HOME/user-dirs.dirs, default
// ~/.config/user-dirs.dirs) names for `name` ("DESKTOP", "VIDEOS", ...), whether it exists
// or not. Nothing when the home folder is unknown or the file doesn't name one.
std::optional<std::string> XdgUserDir(const char* name);

}  // namespace camdrop::platform
