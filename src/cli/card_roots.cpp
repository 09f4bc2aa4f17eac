#include "cli/card_roots.h"

#include <cstdio>

#include "platform/folder_search.h"
#include "platform/paths.h"
#include "scan/camcorder_scan.h"

namespace camdrop::cli {

bool CheckCardRoots(const std::vector<std::string>& cards) {
  for (const std::string& card : cards) {
    if (!platform::CanReadFolder(card)) {
      std::fprintf(stderr, "--card %s: there is no such folder.\n", card.c_str());
      return false;
    }
    if (!LooksLikeCardRoot(card)) {
      std::fprintf(stderr,
                   "--card %s: the folder holds no camcorder folders (SD_VIDEO%cPRG*, "
                   "DCIM%c*JVC*).\n",
                   card.c_str(), platform::kPathSeparator, platform::kPathSeparator);
      return false;
    }
  }
  return true;
}

void AddCardOption(CLI::App& command, std::vector<std::string>& cards) {
  command
      .add_option("--card", cards, "Search only this folder, as the root of a card (repeatable)")
      ->type_name("DIR");
}

}  // namespace camdrop::cli
