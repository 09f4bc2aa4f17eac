/*
 * Lists a folder's entries whose names pass a test, either as temporaries of one given file or by
 * their ".part" ending, and returns the paths sorted.
 */
#include "support/temporaries.h"

#include <algorithm>
#include <filesystem>

#include "platform/temporary_file.h"

namespace fs = std::filesystem;

namespace camdrop::test {
namespace {

template <typename Match>
std::vector<std::string> Matching(const fs::path& folder, Match match) {
  std::vector<std::string> found;
  std::error_code error;
  // The error_code overloads don't throw: a folder that can't be opened gives an empty list, and a
  // failure midway ends the walk with what was found.
  for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    if (match(it->path().filename().string())) found.push_back(it->path().string());
  }
  // Directory order is unspecified, so sorting keeps comparisons stable.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

std::vector<std::string> TemporariesOf(const std::string& path) {
  const fs::path file(path);
  const std::string name = file.filename().string();
  // A bare file name has an empty parent path, which stands for the current folder.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  return Matching(folder,
                  [&](const std::string& found) { return platform::IsTemporaryOf(found, name); });
}

std::vector<std::string> TemporariesIn(const std::string& folder) {
  return Matching(folder, [](const std::string& found) {
    const std::string suffix = ".part";
    // The size test keeps the subtraction from wrapping and leaves out a file named just ".part".
    return found.size() > suffix.size() &&
           found.compare(found.size() - suffix.size(), suffix.size(), suffix) == 0;
  });
}

}  // namespace camdrop::test
