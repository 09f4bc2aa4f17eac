/*
 * Decides which catalogue entries a copy takes, by name pattern first and by the already copied
 * list second. The result is left in the entries themselves; the returned counts only sum it up.
 */
#include "cli/entry_choice.h"

#include "copy/offload_record.h"
#include "platform/wildcard.h"

namespace camdrop::cli {

bool MatchesOnly(const std::vector<std::string>& patterns, const std::string& cardName) {
  if (patterns.empty()) return true;
  for (std::string pattern : patterns) {
    // The card's names hold no '\': a pattern written with Windows separators means '/'.
    for (char& c : pattern) {
      if (c == '\\') c = '/';
    }
    if (platform::MatchesWildcard(pattern, cardName)) return true;
  }
  return false;
}

Choice ChooseEntries(FileCatalogue& catalogue, const std::vector<bool>& alreadyCopied,
                     const std::vector<std::string>& only, bool all) {
  Choice choice;
  for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
    FileEntry& entry = catalogue.entries[i];
    entry.chosen = MatchesOnly(only, CardFileName(catalogue, entry));
    // Only entries that passed the patterns count as already copied. An index beyond the list's
    // end is treated as not copied.
    if (entry.chosen && !all && i < alreadyCopied.size() && alreadyCopied[i]) {
      entry.chosen = false;
      ++choice.alreadyCopied;
    }
    if (entry.chosen) ++choice.taken;
  }
  return choice;
}

}  // namespace camdrop::cli
