// Which entries of a scan camdrop-cli copy takes: --only's patterns, and the entries that
// the offload record shows in the destination already.
#pragma once

#include <string>
#include <vector>

#include "scan/file_catalogue.h"

namespace camdrop::cli {

// True when the card file's name within the card (e.g. "SD_VIDEO/PRG001/MOV001.MOD")
// matches `pattern` ('*', '?', letters without regard to case, '\\' taken for '/'). A
// pattern without '/' is matched against the file's own name ("PIC_*"), as rsync and
// .gitignore do.
bool MatchesPattern(std::string pattern, const std::string& cardName);

// True when the name matches one of `patterns`; any name matches when there are none.
bool MatchesOnly(const std::vector<std::string>& patterns, const std::string& cardName);

struct Choice {
  int alreadyCopied = 0;  // entries left out for being copied already
  int taken = 0;          // entries chosen
  // The patterns of `only` that no card file matched, in the order given.
  std::vector<std::string> unmatched = {};
};

// Sets each entry's `chosen`: matching `only`, and unless `all`, not `alreadyCopied`.
Choice ChooseEntries(FileCatalogue& catalogue, const std::vector<bool>& alreadyCopied,
                     const std::vector<std::string>& only, bool all);

}  // namespace camdrop::cli
