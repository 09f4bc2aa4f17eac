/*
 * Binds --card to the caller's list, then checks the parsed folders in order, stopping at the
 * first bad one; an empty list passes.
 */
#include "cli/card_roots.h"

#include "cli/user_message.h"
#include "platform/folder_search.h"
#include "platform/paths.h"
#include "scan/camcorder_scan.h"

namespace camdrop::cli {

bool CheckCardRoots(const std::vector<std::string>& cards) {
  for (const std::string& card : cards) {
    // Comes first, so that a mistyped path gets its own message.
    if (!platform::CanReadFolder(card)) {
      TellUser("--card " + card + ": there is no such folder.");
      return false;
    }
    if (!LooksLikeCardRoot(card)) {
      const std::string sep(1, platform::kPathSeparator);
      TellUser("--card " + card + ": the folder holds no camcorder folders (SD_VIDEO" + sep +
               "PRG*, DCIM" + sep + "*JVC*).");
      return false;
    }
  }
  return true;
}

void AddCardOption(CLI::App& command, std::vector<std::string>& cards) {
  // The option fills `cards` during parsing, so the vector must outlive this call.
  command
      .add_option("--card", cards, "Search only this folder, as the root of a card (repeatable)")
      ->type_name("DIR");
}

}  // namespace camdrop::cli
