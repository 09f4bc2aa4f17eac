// Builds camcorder-like folder trees for the scan tests.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "scan/file_catalogue.h"
#include "support/temp_dir.h"

namespace camdrop::test {

// Writes an empty file at each relative path ('/' between folders) below `dir`'s `root`.
inline void WriteFiles(const TempDir& dir, const std::string& root,
                       const std::vector<std::string>& files) {
  for (const std::string& file : files) dir.Write(root + "/" + file, "");
}

// The catalogue's source paths, each relative to its root folder when it lies below
// `prefix`, with '/' as separator, so that the tests read alike on both systems.
inline std::vector<std::string> RelativePaths(const FileCatalogue& catalogue,
                                              const std::string& prefix) {
  std::vector<std::string> paths;
  for (const FileEntry& entry : catalogue.entries) {
    std::string path = entry.sourcePath;
    if (path.rfind(prefix, 0) == 0) path = path.substr(prefix.size());
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    paths.push_back(path);
  }
  return paths;
}

// Renames everything below `root` to lower case, as vfat's shortname=lower shows a card's
// 8.3 names; `root` itself keeps its name.
inline void LowerCaseNames(const std::string& root) {
  namespace fs = std::filesystem;
  std::vector<fs::path> paths;
  for (const auto& entry : fs::recursive_directory_iterator(fs::u8path(root))) {
    paths.push_back(entry.path());
  }
  // The deepest first, so that no rename moves a path still to be renamed.
  std::sort(paths.begin(), paths.end(), [](const fs::path& a, const fs::path& b) {
    return std::distance(a.begin(), a.end()) > std::distance(b.begin(), b.end());
  });
  for (const fs::path& path : paths) {
    std::string name = path.filename().string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Through a temporary name: a file system that ignores case may take a rename to the
    // same name in other letters for no change at all.
    fs::path step = path;
    step += ".lower";
    fs::rename(path, step);
    fs::rename(step, path.parent_path() / fs::u8path(name));
  }
}

}  // namespace camdrop::test
