// A path as it reads from anywhere: relative paths made absolute against the current folder.
#pragma once

#include <string>

namespace camdrop::platform {

// `path` made absolute (GetFullPathNameW; on Linux joined to the current folder, no link
// followed); `path` itself when it is absolute already or the current folder is unknown.
std::string FullPath(const std::string& path);

}  // namespace camdrop::platform
