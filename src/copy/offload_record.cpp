/*
 * Turns offload entries into single JSON lines and back, and appends them to or reads them from
 * the record file. Writing and parsing must agree on the key names, the version number and the
 * digest's text form, or lines already on disk stop being readable. Parsing reports a bad line as
 * nothing instead of throwing, which lets the reader carry on with the next one. CardFileName
 * gives a card file a name that does not depend on where the card is mounted.
 */
#include "copy/offload_record.h"

#include <cstdio>
#include <exception>

#include <nlohmann/json.hpp>

#include "platform/paths.h"
#include "platform/record_file.h"

namespace camdrop {
namespace {

constexpr int kRecordVersion = 1;

std::string DigestText(const ContentDigest& digest) {
  // Two 16-digit halves and the terminating null. The zero padding keeps the length fixed: high 1
  // and low 255 give "0000000000000001" followed by "00000000000000ff".
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(digest.high),
                static_cast<unsigned long long>(digest.low));
  return text;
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

}  // namespace

std::string RecordLine(const OffloadEntry& entry) {
  nlohmann::ordered_json line;
  line["v"] = kRecordVersion;
  line["card"] = entry.card;
  line["size"] = entry.size;
  line["modified"] = entry.modified;
  line["xxh3"] = DigestText(entry.digest);
  line["destination"] = entry.destination;
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  for (const RecordedFile& file : entry.files) {
    files.push_back({{"path", file.path}, {"size", file.size}});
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
    // at() throws on a missing key and get() on a wrong type; the catch below turns both into a
    // passed-over line.
    if (line.at("v").get<int>() != kRecordVersion) return std::nullopt;
    OffloadEntry entry;
    entry.card = line.at("card").get<std::string>();
    entry.size = line.at("size").get<std::uint64_t>();
    entry.modified = line.at("modified").get<std::uint64_t>();
    std::optional<ContentDigest> digest = DigestFrom(line.at("xxh3").get<std::string>());
    if (!digest) return std::nullopt;
    entry.digest = *digest;
    entry.destination = line.at("destination").get<std::string>();
    for (const nlohmann::json& file : line.at("files")) {
      entry.files.push_back(
          RecordedFile{file.at("path").get<std::string>(), file.at("size").get<std::uint64_t>()});
    }
    if (entry.card.empty() || entry.files.empty()) return std::nullopt;
    return entry;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::vector<OffloadEntry> ReadOffloadRecord(const std::string& path) {
  std::vector<OffloadEntry> entries;
  std::optional<std::string> content = platform::ReadWholeFile(path);
  if (!content) return entries;
  std::string_view rest = *content;
  while (!rest.empty()) {
    // A last line without '\n' still counts: "a\nb" gives "a", then find returns npos, the line is
    // "b" and the rest becomes empty.
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (std::optional<OffloadEntry> entry = ParseRecordLine(line)) {
      entries.push_back(std::move(*entry));
    }
  }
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
