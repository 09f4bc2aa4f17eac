#include "platform/wildcard.h"

#include <cstddef>

#include "common/same_name.h"

namespace camdrop::platform {

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  // Greedy match with one backtrack point: the last '*' seen. Linear in practice and never
  // recursive, so long names can't exhaust the stack.
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || SameNameByte(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace camdrop::platform
