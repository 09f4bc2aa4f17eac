// The entries of one folder that match a wildcard pattern.
#pragma once

#include <string>
#include <vector>

namespace camdrop::platform {

// Names of the entries of `folder` (files and folders alike, never "." or "..") that match
// `pattern`, where '*' matches any run of characters and '?' one, letters without regard to
// case. Order: FindFirstFileW's on Windows; byte-wise sorted names on Linux, where readdir
// gives no order. Empty when the folder can't be read or nothing matches.
std::vector<std::string> FindMatches(const std::string& folder, const std::string& pattern);

// True when `path` is a folder whose entries can be listed.
bool CanReadFolder(const std::string& path);

// FindMatches for the regular files and links to them alone (see IsRegularFile), in the
// same order. The type comes with the folder's listing where the system gives it there
// (readdir's d_type, FindFirstFileW's attributes), so most names cost no extra call.
std::vector<std::string> FindRegularFiles(const std::string& folder, const std::string& pattern);

}  // namespace camdrop::platform
