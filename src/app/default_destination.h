// Where the copies go when no destination was ever chosen.
#pragma once

#include <string>

namespace camdrop {

// The Desktop folder in the user's profile folder ("<profile>\Desktop", one separator
// before "Desktop"); empty when the profile folder is not known.
std::string DefaultDestination();

}  // namespace camdrop
