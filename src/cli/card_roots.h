// The folders given with --card: each must be a camcorder card's root.
#pragma once

#include <string>
#include <vector>

namespace camdrop::cli {

// Prints why to standard error and returns false when one of `cards` is not a card's root.
bool CheckCardRoots(const std::vector<std::string>& cards);

}  // namespace camdrop::cli
