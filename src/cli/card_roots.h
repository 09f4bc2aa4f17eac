// The folders given with --card: each must be a camcorder card's root.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace camdrop::cli {

// --card DIR (repeatable): search only these folders, each as a card's root.
void AddCardOption(CLI::App& command, std::vector<std::string>& cards);

// Prints why to standard error and returns false when one of `cards` is not a card's root.
bool CheckCardRoots(const std::vector<std::string>& cards);

}  // namespace camdrop::cli
