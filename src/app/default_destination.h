// Where the copies go when no destination was ever chosen.
#pragma once

#include <string>

namespace camdrop {

// The user's desktop folder (platform::DesktopFolder); empty when the profile folder is
// not known.
std::string DefaultDestination();

}  // namespace camdrop
