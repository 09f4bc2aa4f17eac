// Linux folder listings, sorted by name (readdir gives no order).
#include "platform/folder_search.h"

#include <dirent.h>

#include <algorithm>
#include <string_view>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/wildcard.h"

namespace camdrop::platform {
namespace {

// d_type saves a stat per name; links, and file systems that leave the type out, are asked.
bool IsListedRegular(const std::string& folder, const dirent& entry) {
  if (entry.d_type == DT_REG) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  // IsRegularFile follows a link, so a link to a file is listed and a link to a folder is not.
  return IsRegularFile(JoinPath(folder, entry.d_name));
}

std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern,
                                    bool regularOnly) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  // An unreadable folder gives the same empty list as one without matches; CanReadFolder tells
  // them apart.
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // The pattern is tested before the type, so a name that doesn't match never costs a stat.
    if (!MatchesWildcard(pattern, name)) continue;
    if (regularOnly && !IsListedRegular(folder, *entry)) continue;
    // Copied into a string, because the view points into the entry, which the next readdir may
    // overwrite.
    names.emplace_back(name);
  }
  closedir(dir);
  // Strings compare byte by byte, so "B.MOD" comes before "a.MOD".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> FindMatches(const std::string& folder, const std::string& pattern) {
  return ListFolder(folder, pattern, false);
}

std::vector<std::string> FindRegularFiles(const std::string& folder, const std::string& pattern) {
  return ListFolder(folder, pattern, true);
}

bool CanReadFolder(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return false;
  closedir(dir);
  return true;
}

}  // namespace camdrop::platform
