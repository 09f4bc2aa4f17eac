// Builds camcorder-like folder trees for the scan tests.
#pragma once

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

}  // namespace camdrop::test
