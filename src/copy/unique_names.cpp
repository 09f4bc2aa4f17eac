#include "copy/unique_names.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "common/same_name.h"
#include "platform/paths.h"

namespace camdrop {

namespace {

// Where the name's extension begins; npos when it has none.
std::string::size_type ExtensionStart(const std::string& name) { return name.rfind('.'); }

// Windows file names ignore case; the key does too, so that no two copies can meet there.
// Demultiplexed, a video also writes "<stem>.m2v", "<stem>.ac3", ...: then the names are
// compared without their extensions.
std::string Key(const std::string& folder, const std::string& name, bool byStem) {
  std::string key = folder + platform::kPathSeparator;
  key += byStem ? name.substr(0, ExtensionStart(name)) : name;
  return NameKey(key);
}

std::string Key(const FileEntry& entry, bool byStem) {
  return Key(entry.destFolder, entry.destName, byStem);
}

std::string WithSuffix(const std::string& name, int number) {
  const std::string suffix = fmt::format("_{}", number);
  std::string::size_type dot = ExtensionStart(name);
  if (dot == std::string::npos) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

// True when `copy` is `name` or `name` with a number ("A_2.JPG" of "A.JPG"): a name these
// options could have given. A copy made under other options (numbers, not times) is not.
bool NamedAlike(const std::string& copy, const std::string& name) {
  if (SameName(copy, name)) return true;
  const std::string::size_type dot = ExtensionStart(name);
  const std::string stem = name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  if (copy.size() < stem.size() + 2 + extension.size() || !NameStartsWith(copy, stem + "_") ||
      !SameName(copy.substr(copy.size() - extension.size()), extension)) {
    return false;
  }
  const std::string number =
      copy.substr(stem.size() + 1, copy.size() - extension.size() - stem.size() - 1);
  return number.find_first_not_of("0123456789") == std::string::npos && number.front() != '0';
}

}  // namespace

void MakeDestinationNamesUnique(FileCatalogue& catalogue, bool demux) {
  MakeDestinationNamesUnique(catalogue, demux, KnownCopies{});
}

void MakeDestinationNamesUnique(FileCatalogue& catalogue, bool demux, const KnownCopies& known) {
  MakeDestinationNamesUnique(catalogue, demux, known, NameInUse{});
}

void MakeDestinationNamesUnique(FileCatalogue& catalogue, bool demux, const KnownCopies& known,
                                const NameInUse& inUse) {
  const bool byStem = demux;
  auto refused = [&inUse](std::size_t entry, const std::string& name) {
    return inUse && inUse(entry, name);
  };
  std::unordered_set<std::string> taken;
  // An entry with a copy of its own keeps its name, and no other entry takes it, wherever
  // the two stand in the list. Two entries claiming one name: the first keeps it.
  std::vector<bool> settled(catalogue.entries.size(), false);
  for (std::size_t i = 0; i < catalogue.entries.size() && i < known.own.size(); ++i) {
    FileEntry& entry = catalogue.entries[i];
    if (known.own[i].empty() || !NamedAlike(known.own[i], entry.destName) ||
        refused(i, known.own[i]) ||
        !taken.insert(Key(entry.destFolder, known.own[i], byStem)).second) {
      continue;
    }
    entry.destName = known.own[i];
    settled[i] = true;
  }
  // A suffixed name must not take the plain name of any entry, later ones included.
  std::unordered_set<std::string> plain;
  for (const FileEntry& entry : catalogue.entries) plain.insert(Key(entry, byStem));
  // Names of copies still there are taken for every entry that does not own them.
  std::unordered_map<std::string, std::vector<std::size_t>> copies;
  for (std::size_t i = 0; i < known.copies.size(); ++i) {
    copies[Key(known.folder, known.copies[i], byStem)].push_back(i);
  }
  std::unordered_map<std::string, bool> reservedKeys;
  auto reserved = [&](const std::string& key) {
    auto found = copies.find(key);
    if (found == copies.end()) return false;
    auto [cached, fresh] = reservedKeys.try_emplace(key, false);
    if (fresh) {
      for (std::size_t copy : found->second) {
        if (!known.there || known.there(copy)) {
          cached->second = true;
          break;
        }
      }
    }
    return cached->second;
  };

  // Per colliding key, the first number not yet tried. Names only ever become taken, so a
  // number refused once stays refused for every later entry of that key: starting there
  // gives the same names as counting from 2 each time, without the quadratic count. A number
  // that `inUse` refused one entry is skipped for the later ones too: their names stay unique.
  std::unordered_map<std::string, int> nextNumber;
  for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
    if (settled[i]) continue;
    FileEntry& entry = catalogue.entries[i];
    std::string key = Key(entry, byStem);
    if (!reserved(key) && !refused(i, entry.destName) && taken.insert(key).second) continue;
    const std::string base = entry.destName;
    int& number = nextNumber.try_emplace(std::move(key), 2).first->second;
    for (;; ++number) {
      entry.destName = WithSuffix(base, number);
      std::string candidate = Key(entry, byStem);
      if (plain.count(candidate) == 0 && !reserved(candidate) && !refused(i, entry.destName) &&
          taken.insert(std::move(candidate)).second) {
        break;
      }
    }
    ++number;
  }
}

}  // namespace camdrop
