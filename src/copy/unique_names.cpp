#include "copy/unique_names.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "common/ascii_case.h"
#include "platform/paths.h"

namespace camdrop {

namespace {

// Where the name's extension begins; npos when it has none.
std::string::size_type ExtensionStart(const std::string& name) { return name.rfind('.'); }

// Windows file names ignore case; the key does too, so that no two copies can meet there.
// Demultiplexed, a video also writes "<stem>.m2v", "<stem>.ac3", ...: then the names are
// compared without their extensions.
std::string Key(const FileEntry& entry, bool byStem) {
  std::string key = entry.destFolder + platform::kPathSeparator;
  key += byStem ? entry.destName.substr(0, ExtensionStart(entry.destName)) : entry.destName;
  return LowerAscii(std::move(key));
}

std::string WithSuffix(const std::string& name, int number) {
  std::string suffix = "_" + std::to_string(number);
  std::string::size_type dot = ExtensionStart(name);
  if (dot == std::string::npos) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

}  // namespace

void MakeDestinationNamesUnique(FileCatalogue& catalogue, bool demux) {
  const bool byStem = demux;
  // A suffixed name must not take the plain name of any entry, later ones included.
  std::unordered_set<std::string> plain;
  for (const FileEntry& entry : catalogue.entries) plain.insert(Key(entry, byStem));

  std::unordered_set<std::string> taken;
  // Per colliding key, the first number not yet tried. Names only ever become taken, so a
  // number refused once stays refused for every later entry of that key: starting there
  // gives the same names as counting from 2 each time, without the quadratic count.
  std::unordered_map<std::string, int> nextNumber;
  for (FileEntry& entry : catalogue.entries) {
    std::string key = Key(entry, byStem);
    if (taken.insert(key).second) continue;
    const std::string base = entry.destName;
    int& number = nextNumber.try_emplace(std::move(key), 2).first->second;
    for (;; ++number) {
      entry.destName = WithSuffix(base, number);
      std::string candidate = Key(entry, byStem);
      if (plain.count(candidate) == 0 && taken.insert(std::move(candidate)).second) break;
    }
    ++number;
  }
}

}  // namespace camdrop
