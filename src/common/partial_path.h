// The temporary name a file is written under until it is complete and flushed: a fixed
// suffix, so that a left-over one is recognised and never taken for a finished file.
#pragma once

#include <string>

namespace camdrop {

inline constexpr const char* kPartialSuffix = ".part";

inline std::string PartialPath(const std::string& path) { return path + kPartialSuffix; }

}  // namespace camdrop
