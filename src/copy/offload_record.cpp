#include "copy/offload_record.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/text_lines.h"
#include "platform/file_identity.h"
#include "platform/paths.h"
#include "platform/record_file.h"

namespace camdrop {
namespace {

// Version 2 added what proves a copy: the card file's sample, the folder's and the files'
// identities, and the copy's name. Lines of version 1 are still read.
constexpr int kRecordVersion = 2;
// How every line with a folder identity begins; RecordLine writes its keys in this order.
constexpr std::string_view kFolderStart = R"({"v":2,"folder":")";

std::string DigestText(const ContentDigest& digest) {
  return fmt::format("{:016x}{:016x}", digest.high, digest.low);
}

std::optional<ContentDigest> DigestFrom(const std::string& text) {
  // With exactly 32 lowercase hex digits, neither half can overflow 64 bits, and std::stoull never
  // meets a sign, space or prefix it would accept.
  if (text.size() != 32) return std::nullopt;
  for (char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    if (!hex) return std::nullopt;
  }
  ContentDigest digest;
  digest.high = std::stoull(text.substr(0, 16), nullptr, 16);
  digest.low = std::stoull(text.substr(16), nullptr, 16);
  return digest;
}

// "<volume>:<index>" in lower-case hexadecimal.
std::string NodeText(const platform::NodeIdentity& node) {
  return fmt::format("{:x}:{:x}", node.volume, node.index);
}

std::optional<platform::NodeIdentity> NodeFrom(const std::string& text) {
  unsigned long long volume = 0, index = 0;
  char end = 0;
  if (std::sscanf(text.c_str(), "%llx:%llx%c", &volume, &index, &end) != 2) return std::nullopt;
  return platform::NodeIdentity{volume, index};
}

// What separates the parts of a path here.
constexpr const char* kSeparators = platform::kPathSeparator == '\\' ? "\\/" : "/";

// The name of `path` within `folder`, such that joined to it again it gives `path`; empty
// when there is none.
std::string FileNameIn(const std::string& folder, const std::string& path) {
  const std::size_t separator = path.find_last_of(kSeparators);
  if (folder.empty() || separator == std::string::npos) return {};
  std::string name = path.substr(separator + 1);
  if (name.empty() || platform::JoinPath(folder, name) != path) return {};
  return name;
}

// Numbers as the lines write them, whole; anything else (a fraction, 1e30) is no line of
// ours, and would not even convert.
std::uint64_t Count(const nlohmann::json& value) {
  if (!value.is_number_unsigned()) throw std::invalid_argument("not a count");
  return value.get<std::uint64_t>();
}
std::int64_t Whole(const nlohmann::json& value) {
  if (!value.is_number_integer()) throw std::invalid_argument("not a whole number");
  return value.get<std::int64_t>();
}

// The folder identity a line of ours begins with; nothing for any other line.
std::optional<std::string_view> LeadingFolder(std::string_view line) {
  if (line.substr(0, kFolderStart.size()) != kFolderStart) return std::nullopt;
  line.remove_prefix(kFolderStart.size());
  const std::size_t end = line.find('"');
  if (end == std::string_view::npos) return std::nullopt;
  return line.substr(0, end);
}

// The destination a line of the first version names, its JSON text as the line has it;
// nothing for another line. Those lines were written in one order of keys, "files" right
// after "destination", and no quote stands unescaped within a value.
std::optional<std::string_view> FirstVersionDestination(std::string_view line) {
  constexpr std::string_view kStart = R"({"v":1,)";
  constexpr std::string_view kDestination = R"(,"destination":")";
  constexpr std::string_view kFiles = R"(","files":)";
  if (line.substr(0, kStart.size()) != kStart) return std::nullopt;
  const std::size_t start = line.find(kDestination);
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t end = line.find(kFiles, start + kDestination.size());
  if (end == std::string_view::npos) return std::nullopt;
  return line.substr(start + kDestination.size(), end - start - kDestination.size());
}

template <typename Keep>
std::vector<OffloadEntry> ReadLines(const std::string& path, const Keep& keep) {
  std::vector<OffloadEntry> entries;
  auto take = [&](std::string_view line) {
    if (!keep(line)) return;
    if (std::optional<OffloadEntry> entry = ParseRecordLine(line)) {
      entries.push_back(std::move(*entry));
    }
  };
  LineSplitter lines;
  const bool read =
      platform::ReadFileInBlocks(path, [&](std::string_view block) { lines.Feed(block, take); });
  // A last line without its end is taken as it is: a damaged one is passed over.
  if (read) lines.Finish(take);
  return entries;
}

}  // namespace

std::string RecordLine(const OffloadEntry& entry) {
  nlohmann::ordered_json line;
  line["v"] = kRecordVersion;
  if (entry.folder) line["folder"] = NodeText(*entry.folder);
  line["card"] = entry.card;
  line["size"] = entry.size;
  line["modified"] = entry.modified;
  if (entry.sample) line["sample"] = DigestText(*entry.sample);
  line["xxh3"] = DigestText(entry.digest);
  line["destination"] = entry.destination;
  if (!entry.name.empty()) line["name"] = entry.name;
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  for (const RecordedFile& file : entry.files) {
    // Every file is in the destination: its name alone keeps the lines short, and a long
    // record quick to read.
    const std::string name = FileNameIn(entry.destination, file.path);
    nlohmann::ordered_json item = name.empty() ? nlohmann::ordered_json{{"path", file.path}}
                                               : nlohmann::ordered_json{{"name", name}};
    item["size"] = file.size;
    if (file.identity) {
      item["id"] = NodeText(file.identity->node);
      item["changed"] = file.identity->changed;
    }
    files.push_back(std::move(item));
  }
  line["files"] = std::move(files);
  // Names are kept byte for byte: a name that isn't UTF-8 would otherwise be no line at all.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::optional<OffloadEntry> ParseRecordLine(std::string_view text) {
  // No exceptions out of a damaged line: it is only passed over.
  nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
  if (line.is_discarded() || !line.is_object()) return std::nullopt;
  try {
    OffloadEntry entry;
    const std::int64_t version = Whole(line.at("v"));
    if (version != 1 && version != kRecordVersion) return std::nullopt;
    entry.version = static_cast<int>(version);
    entry.card = line.at("card").get<std::string>();
    entry.size = Count(line.at("size"));
    entry.modified = Count(line.at("modified"));
    std::optional<ContentDigest> digest = DigestFrom(line.at("xxh3").get<std::string>());
    if (!digest) return std::nullopt;
    entry.digest = *digest;
    entry.destination = line.at("destination").get<std::string>();
    if (entry.version != 1) {
      // What proves a copy is read only where it is whole: a line without it still names
      // its files.
      if (line.contains("sample")) entry.sample = DigestFrom(line.at("sample").get<std::string>());
      if (line.contains("folder")) entry.folder = NodeFrom(line.at("folder").get<std::string>());
      if (line.contains("name")) entry.name = line.at("name").get<std::string>();
    }
    for (const nlohmann::json& file : line.at("files")) {
      RecordedFile recorded;
      if (entry.version != 1 && file.contains("name")) {
        const std::string name = file.at("name").get<std::string>();
        if (name.empty() || name.find_first_of(kSeparators) != std::string::npos) {
          return std::nullopt;
        }
        recorded.path = platform::JoinPath(entry.destination, name);
      } else {
        recorded.path = file.at("path").get<std::string>();
      }
      recorded.size = Count(file.at("size"));
      if (entry.version != 1 && file.contains("id") && file.contains("changed")) {
        const std::optional<platform::NodeIdentity> node =
            NodeFrom(file.at("id").get<std::string>());
        if (node) {
          recorded.identity = platform::FileIdentity{*node, Whole(file.at("changed"))};
        }
      }
      entry.files.push_back(std::move(recorded));
    }
    if (entry.card.empty() || entry.files.empty()) return std::nullopt;
    return entry;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::vector<OffloadEntry> ReadOffloadRecord(const std::string& path) {
  return ReadLines(path, [](std::string_view) { return true; });
}

std::vector<OffloadEntry> ReadOffloadRecordOf(const std::string& path,
                                              const platform::NodeIdentity& folder) {
  const std::string wanted = NodeText(folder);
  // A record's lines mostly name a few folders: each path, and each text of one in a line
  // of the first version, is asked once.
  std::unordered_map<std::string, bool> pathLeadsHere;
  auto leadsHere = [&](const std::string& destination) {
    auto [known, fresh] = pathLeadsHere.try_emplace(destination, false);
    if (fresh) known->second = platform::FolderIdentity(destination) == folder;
    return known->second;
  };
  std::unordered_map<std::string, bool> textLeadsHere;
  std::vector<OffloadEntry> entries = ReadLines(path, [&](std::string_view line) {
    if (std::optional<std::string_view> named = LeadingFolder(line)) return *named == wanted;
    if (std::optional<std::string_view> text = FirstVersionDestination(line)) {
      auto [known, fresh] = textLeadsHere.try_emplace(std::string(*text), true);
      if (fresh) {
        // Text that is no JSON string is left for the line's parse to pass over.
        const nlohmann::json value =
            nlohmann::json::parse("\"" + known->first + "\"", nullptr, false);
        if (value.is_string()) known->second = leadsHere(value.get<std::string>());
      }
      return known->second;
    }
    return true;
  });
  // Lines written otherwise than RecordLine writes them are parsed to be told.
  std::erase_if(entries, [&](const OffloadEntry& entry) {
    return entry.folder ? *entry.folder != folder : !leadsHere(entry.destination);
  });
  return entries;
}

bool AppendToOffloadRecord(const std::string& path, const OffloadEntry& entry) {
  try {
    return platform::AppendLineToFile(path, RecordLine(entry));
  } catch (const std::exception&) {
    return false;
  }
}

std::string CardFileName(const FileCatalogue& catalogue, const FileEntry& entry) {
  for (const std::string& root : catalogue.cardRoots) {
    if (root.empty() || entry.sourcePath.compare(0, root.size(), root) != 0) continue;
    std::string rest = entry.sourcePath.substr(root.size());
    // A matching prefix is not enough: with root "/media/cam", the path "/media/cam2/A.MOD" leaves
    // "2/A.MOD", which is rejected. A root that ends in a separator has already consumed it.
    const bool atSeparator = !rest.empty() && (rest.front() == platform::kPathSeparator ||
                                               root.back() == platform::kPathSeparator);
    if (!atSeparator) continue;
    while (!rest.empty() && rest.front() == platform::kPathSeparator) rest.erase(0, 1);
    for (char& c : rest) {
      if (c == platform::kPathSeparator) c = '/';
    }
    if (!rest.empty()) return rest;
  }
  return {};
}

}  // namespace camdrop
