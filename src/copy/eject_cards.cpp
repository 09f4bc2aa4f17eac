/*
 * Matches each entry's source path to a card root, gathers the distinct roots, then ejects them
 * one after another. The summary stays as it was unless the job ended Done with every entry
 * counted as done and none failed. From there on, the outcome goes into the summary's eject
 * fields.
 */
#include "copy/eject_cards.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/card_eject.h"
#include "platform/paths.h"

namespace camdrop {
namespace {

// The card root that holds `path`, or empty.
std::string RootOf(const std::vector<std::string>& roots, const std::string& path) {
  for (const std::string& root : roots) {
    if (root.empty() || path.size() <= root.size() || path.compare(0, root.size(), root) != 0) {
      continue;
    }
    // The match must end at a separator, so /mnt/card does not claim /mnt/card2/a.mod. A root that
    // itself ends in one needs no further check.
    if (path[root.size()] == platform::kPathSeparator || root.back() == platform::kPathSeparator) {
      return root;
    }
  }
  return {};
}

}  // namespace

void EjectCardsWhenDone(const FileCatalogue& job, const CopyOptions& options,
                        CopyJobSummary& summary) {
  if (!options.ejectWhenDone || summary.end != JobEnd::Done) return;
  const int entries = static_cast<int>(job.entries.size());
  if (entries == 0 || summary.failed != 0 || summary.done != entries) return;

  std::vector<std::string> cards;
  for (const FileEntry& entry : job.entries) {
    std::string root = RootOf(job.cardRoots, entry.sourcePath);
    if (!root.empty() && std::find(cards.begin(), cards.end(), root) == cards.end()) {
      cards.push_back(root);
    }
  }
  summary.ejectTried = true;
  if (cards.empty()) {
    summary.ejectFailure = "the files were not found on a card";
    return;
  }
  for (const std::string& card : cards) {
    std::string why = options.ejectCard ? options.ejectCard(card) : platform::EjectCard(card);
    // A failure does not stop the loop: the remaining cards still get their turn, but only the
    // first reason is kept.
    if (why.empty() || !summary.ejectFailure.empty()) continue;
    // With two cards, the one that stayed in is named.
    summary.ejectFailure = cards.size() > 1 ? card + ": " + why : why;
  }
}

}  // namespace camdrop
