// Which entries of a scan camdrop-cli copy takes: --only's patterns, and the entries that
// the offload record shows in the destination already.
#pragma once

#include <string>
#include <vector>

#include "scan/file_catalogue.h"

namespace camdrop::cli {

// True when the card file's name within the card (e.g. "SD_VIDEO/PRG001/MOV001.MOD")
// matches one of `patterns` ('*', '?', letters without regard to case, '\\' taken for '/');
// any name matches when there are none.
bool MatchesOnly(const std::vector<std::string>& patterns, const std::string& cardName);

struct Choice {
  int alreadyCopied = 0;  // entries left out for being copied already
  int taken = 0;          // entries chosen
};

// Sets each entry's `chosen`: matching `only`, and unless `all`, not `alreadyCopied`.
Choice ChooseEntries(FileCatalogue& catalogue, const std::vector<bool>& alreadyCopied,
                     const std::vector<std::string>& only, bool all);

}  // namespace camdrop::cli
