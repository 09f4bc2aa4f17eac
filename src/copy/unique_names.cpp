#include "copy/unique_names.h"

#include <set>
#include <string>

#include "copy/copy_path.h"

namespace camdrop {

namespace {

// Windows file names ignore case; the key does too, so that no two copies can meet there.
std::string Key(const std::string& path) {
  std::string key = path;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

std::string WithSuffix(const std::string& name, int number) {
  std::string suffix = "_" + std::to_string(number);
  std::string::size_type dot = name.rfind('.');
  if (dot == std::string::npos) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

}  // namespace

void MakeDestinationNamesUnique(FileCatalogue& catalogue) {
  // A suffixed name must not take the plain name of any entry, later ones included.
  std::set<std::string> plain;
  for (const FileEntry& entry : catalogue.entries) plain.insert(Key(CopyPath(entry)));

  std::set<std::string> taken;
  for (FileEntry& entry : catalogue.entries) {
    std::string key = Key(CopyPath(entry));
    if (taken.count(key) != 0) {
      const std::string base = entry.destName;
      for (int number = 2;; ++number) {
        entry.destName = WithSuffix(base, number);
        key = Key(CopyPath(entry));
        if (taken.count(key) == 0 && plain.count(key) == 0) break;
      }
    }
    taken.insert(key);
  }
}

}  // namespace camdrop
