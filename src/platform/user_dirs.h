// The XDG user-dirs file (~/.config/user-dirs.dirs), read as text so that it can be tested
// without a desktop session.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace camdrop::platform {

// The folder that `text` names in its XDG_<name>_DIR line (`name` is "DESKTOP", "VIDEOS",
// ...): "$HOME/..." relative to `home`, or an absolute path. Nothing when no such line holds
// a usable value.
std::optional<std::string> UserDirFromUserDirs(std::string_view text, std::string_view name,
                                               const std::string& home);

}  // namespace camdrop::platform
