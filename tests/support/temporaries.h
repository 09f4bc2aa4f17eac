// The temporaries that a file is written under until it gets its name
// (platform/temporary_file.h), found beside that name.
#pragma once

#include <string>
#include <vector>

namespace camdrop::test {

// Full paths of the temporaries of `path` in its folder, sorted; empty when none.
std::vector<std::string> TemporariesOf(const std::string& path);

// Full paths of every temporary in `folder` (of whatever name), sorted.
std::vector<std::string> TemporariesIn(const std::string& folder);

}  // namespace camdrop::test
