#include "cli/card_roots.h"

#include <cstdio>

#include "platform/platform.h"

namespace camdrop::cli {
namespace {

// A folder below `folder` named like `pattern`, itself holding a folder named like
// `inner`.
bool HasFolders(const std::string& folder, const char* pattern, const char* inner) {
  for (const std::string& name : platform::FindMatches(folder, pattern)) {
    std::string outer = platform::JoinPath(folder, name);
    if (!platform::CanReadFolder(outer)) continue;
    for (const std::string& innerName : platform::FindMatches(outer, inner)) {
      if (platform::CanReadFolder(platform::JoinPath(outer, innerName))) return true;
    }
  }
  return false;
}

}  // namespace

bool IsCardRoot(const std::string& folder) {
  return platform::CanReadFolder(folder) &&
         (HasFolders(folder, "SD_VIDEO", "PRG*") || HasFolders(folder, "DCIM", "*JVC*"));
}

bool CheckCardRoots(const std::vector<std::string>& cards) {
  for (const std::string& card : cards) {
    if (!platform::CanReadFolder(card)) {
      std::fprintf(stderr, "--card %s: there is no such folder.\n", card.c_str());
      return false;
    }
    if (!IsCardRoot(card)) {
      std::fprintf(stderr,
                   "--card %s: the folder holds no camcorder folders (SD_VIDEO%cPRG*, "
                   "DCIM%c*JVC*).\n",
                   card.c_str(), platform::kPathSeparator, platform::kPathSeparator);
      return false;
    }
  }
  return true;
}

}  // namespace camdrop::cli
