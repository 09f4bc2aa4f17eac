/*
 * Marks the catalogue entries to take by matching their card names against patterns, then dropping
 * those flagged as copied already unless everything is asked for.
 */
#include "cli/entry_choice.h"

#include "copy/offload_record.h"
#include "platform/wildcard.h"

namespace camdrop::cli {

bool MatchesPattern(std::string pattern, const std::string& cardName) {
  // The card's names hold no '\': a pattern written with Windows separators means '/'.
  for (char& c : pattern) {
    if (c == '\\') c = '/';
  }
  if (pattern.find('/') != std::string::npos) return platform::MatchesWildcard(pattern, cardName);
  // Without a '/', just the part after the last slash is compared: "MOV*" meets "MOV001.MOD" for
  // "SD_VIDEO/PRG001/MOV001.MOD".
  const std::size_t slash = cardName.rfind('/');
  return platform::MatchesWildcard(
      pattern, slash == std::string::npos ? cardName : cardName.substr(slash + 1));
}

bool MatchesOnly(const std::vector<std::string>& patterns, const std::string& cardName) {
  if (patterns.empty()) return true;
  for (const std::string& pattern : patterns) {
    if (MatchesPattern(pattern, cardName)) return true;
  }
  return false;
}

Choice ChooseEntries(FileCatalogue& catalogue, const std::vector<bool>& alreadyCopied,
                     const std::vector<std::string>& only, bool all) {
  Choice choice;
  std::vector<bool> matched(only.size(), false);
  for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
    FileEntry& entry = catalogue.entries[i];
    const std::string cardName = CardFileName(catalogue, entry);
    // Matches are noted before copied entries are dropped, so a pattern whose files are all copied
    // already is not reported as unmatched.
    for (std::size_t p = 0; p < only.size(); ++p) {
      if (!matched[p] && MatchesPattern(only[p], cardName)) matched[p] = true;
    }
    entry.chosen = MatchesOnly(only, cardName);
    // An index past the end of `alreadyCopied` counts as not copied, so a shorter or empty list is
    // accepted.
    if (entry.chosen && !all && i < alreadyCopied.size() && alreadyCopied[i]) {
      entry.chosen = false;
      ++choice.alreadyCopied;
    }
    if (entry.chosen) ++choice.taken;
  }
  for (std::size_t p = 0; p < only.size(); ++p) {
    if (!matched[p]) choice.unmatched.push_back(only[p]);
  }
  return choice;
}

}  // namespace camdrop::cli
