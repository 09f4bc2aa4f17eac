// Paths as the program builds them: the separator, joining and taking apart.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace camdrop::platform {

// Separator used in paths that the program builds.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Longest work path, terminating zero included, that the program forms.
inline constexpr std::size_t kMaxWorkPath = 2048;

// `folder` and `name` joined by one separator (none added when `folder` is empty
// or already ends in a separator).
std::string JoinPath(std::string_view folder, std::string_view name);

// The folder part of `path` (everything before its last separator); empty when none.
std::string ParentFolder(std::string_view path);

// True when `path` names an absolute location: "X:..." on Windows (drive-qualified), "/..."
// on Linux.
bool IsDriveQualified(std::string_view path);

}  // namespace camdrop::platform
