// Wildcard patterns of folder searches: '*' matches any run of characters (also none),
// '?' matches one character, ASCII letters match without regard to case.
#pragma once

#include <string_view>

namespace camdrop::platform {

bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace camdrop::platform
