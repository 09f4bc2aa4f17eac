// libFuzzer target: catalogues built from the bytes through AssignDestinationNames and
// MakeDestinationNamesUnique. The input is text, so that seeds can be read and written:
//   line 1:  four option digits (ChangeFileExtension, Demux, RenameVideoUsingTime,
//            RenameImageUsingTime; '1' is on), a space, then Destination
//   then:    "V FOLDER/FILE" for a video, "I FOLDER/FILE" for a still (the folder is all
//            before the last '/'), "N NAME" for an entry named NAME whatever the rules
//            give, or "T NUMBER" for a time name of that FILETIME.
//            Only the first kMostLines of these are read.
// The names must come out unique (letter case ignored; without extensions when
// demultiplexing), exactly as counting from 2 for each colliding entry gives them.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "copy/copy_options.h"
#include "copy/destination_names.h"
#include "copy/unique_names.h"
#include "platform/paths.h"

namespace {

using camdrop::FileCatalogue;
using camdrop::FileEntry;

void Fail(const std::string& what) {
  std::fprintf(stderr, "destination names: %s\n", what.c_str());
  std::abort();
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The name as paths are compared, without the folder: every entry's is the destination
// (checked before), so two paths meet exactly when these meet. Without the folder most keys
// fit in a string's own bytes, which costs no allocation for each entry.
std::string Key(const FileEntry& entry, bool byStem) {
  const std::string& name = entry.destName;
  std::string key(name, 0, byStem ? name.rfind('.') : std::string::npos);
  for (char& c : key) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return key;
}

std::string WithSuffix(const std::string& name, int number) {
  const std::size_t dot = name.rfind('.');
  const std::string suffix = "_" + std::to_string(number);
  return dot == std::string::npos ? name + suffix : name.substr(0, dot) + suffix + name.substr(dot);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

// The rule as it reads: each colliding entry counts from 2 until it finds a path that no
// earlier entry has and that is no entry's own. The paths are compared as Key compares
// them, without the folder, which every entry shares (checked before). Counting from 2 each
// time is quadratic: empty when it takes more than kMostCounts counts in all, and the
// names are then only checked to be unique (a catalogue of a few hundred entries of one
// name took milliseconds).
constexpr std::size_t kMostCounts = 20000;
std::vector<std::string> CountingFromTwo(const FileCatalogue& catalogue, bool byStem) {
  auto nameKey = [byStem](const std::string& name) {
    return Lower(byStem ? name.substr(0, name.rfind('.')) : name);
  };
  std::unordered_set<std::string> plain, taken;
  plain.reserve(catalogue.entries.size());
  taken.reserve(catalogue.entries.size());
  for (const FileEntry& entry : catalogue.entries) plain.insert(nameKey(entry.destName));
  std::vector<std::string> names;
  names.reserve(catalogue.entries.size());
  std::size_t counts = 0;
  for (const FileEntry& entry : catalogue.entries) {
    const std::string& base = entry.destName;
    // The key of WithSuffix(base, number) is the key of what comes before the extension,
    // the suffix, and (unless compared by stem) the extension's key.
    const std::size_t dot = base.rfind('.');
    const std::string before = Lower(base.substr(0, dot));
    const std::string after = byStem || dot == std::string::npos ? "" : Lower(base.substr(dot));
    const std::string plainKey = nameKey(base);
    // Each count's key is built in this one string, whose bytes the counts reuse: a string
    // of its own for each count cost most of a run on the catalogues of one name.
    std::string key = plainKey;
    int chosen = 0;  // the number given; 0: none
    for (int number = 2; taken.count(key) != 0; ++number) {
      if (++counts > kMostCounts) return {};
      char digits[16];
      const std::size_t length = static_cast<std::size_t>(
          std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
      key.assign(before).append(1, '_').append(digits, length).append(after);
      chosen = number;
      if (plain.count(key) != 0) {
        key = plainKey;
        chosen = 0;
      }
    }
    taken.insert(std::move(key));
    names.push_back(chosen == 0 ? base : WithSuffix(base, chosen));
  }
  return names;
}

void CheckTimeName(std::string_view digits) {
  std::uint64_t time = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    time = time * 10 + static_cast<std::uint64_t>(c - '0');
  }
  const std::string name = camdrop::TimeName("MOV", time, "MOD");
  // "MOV_" YYYY(+) MMDD "_" HHMMSS ".MOD"
  if (!name.empty() &&
      (name.size() < 23 || name.rfind("MOV_", 0) != 0 || name.substr(name.size() - 4) != ".MOD")) {
    Fail("time name " + name);
  }
}

// The lines of an input that are read: a catalogue's cost grows with its entries, and the
// corpus grows towards the longest it may (a thousand entries cost 10 ms a run, 128 still
// 1.7 ms, which after ten minutes was most of the corpus). A few dozen entries hold every
// collision the rules tell apart.
constexpr std::size_t kMostLines = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> lines =
      Lines(std::string_view(reinterpret_cast<const char*>(data), size));
  if (lines.empty()) return 0;
  const std::string_view optionLine = lines[0];
  camdrop::CopyOptions options;
  bool* flags[] = {&options.changeFileExtension, &options.demux, &options.renameVideoUsingTime,
                   &options.renameImageUsingTime};
  for (std::size_t i = 0; i < 4; ++i) *flags[i] = i < optionLine.size() && optionLine[i] == '1';
  // As it enters the options: in its normal form.
  options.destination = camdrop::NormalDestination(
      optionLine.size() > 5 ? std::string(optionLine.substr(5)) : std::string());

  FileCatalogue catalogue;
  const std::size_t read = std::min(lines.size(), kMostLines + 1);
  catalogue.entries.reserve(read);
  std::vector<std::pair<std::size_t, std::string>> rawNames;
  for (std::size_t i = 1; i < read; ++i) {
    const std::string_view line = lines[i];
    if (line.empty()) continue;
    if (line[0] == 'T') {
      CheckTimeName(line.substr(line.size() > 1 ? 2 : 1));
      continue;
    }
    const std::string_view path = line.substr(line.size() > 1 ? 2 : 1);
    if (line[0] == 'N' && !path.empty()) rawNames.emplace_back(catalogue.entries.size(), path);
    const std::size_t slash = path.rfind('/');
    FileEntry entry;
    entry.isImage = line[0] == 'I';
    entry.folderName = slash == std::string_view::npos ? "" : std::string(path.substr(0, slash));
    entry.fileName = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    // Nowhere: time names fall back to the numbers.
    entry.sourcePath = "/nonexistent/" + std::string(path);
    catalogue.entries.push_back(std::move(entry));
  }

  camdrop::AssignDestinationNames(catalogue, options);
  const std::string& folder = options.destination;
  if (!folder.empty() && folder.back() == camdrop::platform::kPathSeparator) {
    Fail("the destination kept a trailing separator");
  }
  for (const FileEntry& entry : catalogue.entries) {
    if (entry.destFolder != folder) Fail("destFolder is not the destination");
    if (entry.destName.empty()) Fail("an empty name");
  }
  for (const auto& [index, name] : rawNames) catalogue.entries[index].destName = name;
  const bool byStem = options.demux;
  // Every catalogue an input builds (kMostLines) is compared with the rule as it reads,
  // within its bound on counts.
  const std::vector<std::string> expected = CountingFromTwo(catalogue, byStem);
  camdrop::MakeDestinationNamesUnique(catalogue, options.demux);

  // Unique: no two keys alike once sorted (a sorted vector, which allocates once, where a
  // set allocated a node for every entry).
  std::vector<std::pair<std::string, std::size_t>> keys;
  keys.reserve(catalogue.entries.size());
  for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
    const FileEntry& entry = catalogue.entries[i];
    if (entry.destFolder != folder) Fail("a name made unique moved to another folder");
    keys.emplace_back(Key(entry, byStem), i);
    if (!expected.empty() && entry.destName != expected[i]) {
      Fail(entry.destName + " is not " + expected[i]);
    }
  }
  std::sort(keys.begin(), keys.end());
  const auto same = std::adjacent_find(
      keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first == b.first; });
  if (same != keys.end()) Fail("two copies share " + catalogue.entries[same->second].destName);
  return 0;
}
