// Where the copies go when no destination was ever chosen.
#pragma once

#include <string>

namespace camdrop {

// The user's desktop folder (platform::DesktopFolder). On Linux, where the desktop folder
// does not exist, the videos folder of the XDG user dirs when that exists, else the home
// folder. Empty when the profile folder is not known.
std::string DefaultDestination();

}  // namespace camdrop
