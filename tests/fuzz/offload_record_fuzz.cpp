// libFuzzer target: any bytes as the offload record. Reading must take every line that
// parses and pass over the rest without a fault; what a line held must come back unchanged
// from the line written for it; and the reading of one folder's lines must give exactly the
// lines of that folder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>
#include <unistd.h>

#include "copy/offload_record.h"
#include "platform/file_identity.h"

namespace {

using camdrop::OffloadEntry;

const std::filesystem::path& WorkFolder() {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("camdrop-offload-record-fuzz-" + std::to_string(getpid()));
  return folder;
}

void Fail(const char* what) {
  std::fprintf(stderr, "offload record: %s\n", what);
  std::abort();
}

// Everything a line holds but its version, which a line written again always has as 2.
bool Same(const OffloadEntry& a, const OffloadEntry& b) {
  if (a.card != b.card || a.size != b.size || a.modified != b.modified || a.sample != b.sample ||
      a.digest != b.digest || a.destination != b.destination || a.folder != b.folder ||
      a.name != b.name || a.files.size() != b.files.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.files.size(); ++i) {
    if (a.files[i].path != b.files[i].path || a.files[i].size != b.files[i].size ||
        a.files[i].identity != b.files[i].identity) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<OffloadEntry> parsed;
  for (std::string_view rest = text; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    std::optional<OffloadEntry> entry = camdrop::ParseRecordLine(line);
    if (!entry) continue;
    const std::string written = camdrop::RecordLine(*entry);
    if (written.empty() || written.back() != '\n' || written.find('\n') != written.size() - 1) {
      Fail("a line written is not one line");
    }
    std::optional<OffloadEntry> again = camdrop::ParseRecordLine(written);
    if (!again || !Same(*entry, *again)) Fail("a line written again reads otherwise");
    parsed.push_back(std::move(*entry));
  }

  std::error_code error;
  std::filesystem::create_directories(WorkFolder(), error);
  const std::string path = (WorkFolder() / "offloads.jsonl").string();
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  } else {
    return 0;
  }
  const std::vector<OffloadEntry> read = camdrop::ReadOffloadRecord(path);
  if (read.size() != parsed.size()) Fail("the record's lines are not those that parse");
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (!Same(read[i], parsed[i])) Fail("a line of the record reads otherwise");
  }
  // One folder's lines: the folder of the first line that has one, else another (a line
  // without one is of the folder its destination leads to). As the lines were given, they
  // are some of the record's, in its order; written as RecordLine writes them, exactly
  // those of the folder.
  camdrop::platform::NodeIdentity folder{1, 2};
  for (const OffloadEntry& entry : parsed) {
    if (entry.folder) {
      folder = *entry.folder;
      break;
    }
  }
  std::vector<OffloadEntry> expected;
  std::string canonical;
  for (const OffloadEntry& entry : parsed) {
    canonical += camdrop::RecordLine(entry);
    const bool here = entry.folder ? *entry.folder == folder
                                   : camdrop::platform::FolderIdentity(entry.destination) == folder;
    if (here) expected.push_back(entry);
  }
  const std::vector<OffloadEntry> given = camdrop::ReadOffloadRecordOf(path, folder);
  std::size_t at = 0;
  for (const OffloadEntry& entry : given) {
    while (at < expected.size() && !Same(expected[at], entry)) ++at;
    if (at == expected.size()) Fail("a line of another folder was taken");
    ++at;
  }
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(canonical.data(), 1, canonical.size(), file);
    std::fclose(file);
  }
  const std::vector<OffloadEntry> of = camdrop::ReadOffloadRecordOf(path, folder);
  if (of.size() != expected.size()) Fail("the folder's lines are not all taken");
  for (std::size_t i = 0; i < of.size(); ++i) {
    if (!Same(of[i], expected[i])) Fail("a line of the folder reads otherwise");
  }
  std::filesystem::remove(path, error);
  return 0;
}
