#include "copy/job_checks.h"

#include <cstdio>

#include "app/options.h"
#include "platform/folder_identity.h"
#include "platform/platform.h"

namespace camdrop {
namespace {

std::string Printed(const char* format, const std::string& a, const std::string& b = {}) {
  int size = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
  if (size < 0) return {};
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, a.c_str(), b.c_str());
  text.resize(static_cast<std::size_t>(size));
  return text;
}

}  // namespace

std::uint64_t BytesTheJobWrites(const FileCatalogue& catalogue) {
  std::uint64_t total = 0;
  for (const FileEntry& entry : catalogue.entries) {
    std::uint64_t size = platform::FileSizeOnDisk(entry.sourcePath).value_or(0);
    total += size;
    if (!entry.isImage && Demux != 0) total += size;
  }
  return total;
}

std::string ReadableSize(std::uint64_t bytes) {
  static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB"};
  if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  double value = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  // 1023.96 KB would print as "1024.0 KB": such values move up a unit.
  while (value >= 1023.95 && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

std::optional<Refusal> CheckBeforeJob(const FileCatalogue& catalogue) {
  if (catalogue.entries.empty()) {
    return Refusal{"Nothing to Copy",
                   "No camcorder files were found.\r\n\r\nConnect the camcorder and click Rescan."};
  }
  if (Destination.empty()) {
    return Refusal{"Destination Folder",
                   "No destination folder is chosen.\r\n\r\nChoose a folder with Browse."};
  }
  if (!platform::IsFolder(Destination)) {
    return Refusal{"Destination Folder",
                   Printed("The destination folder \"%s\" does not exist.\r\n\r\n"
                           "Choose another folder with Browse.",
                           Destination)};
  }
  // Copies written onto the camcorder would be lost with the card, and a copy in its
  // camcorder folders would be listed as a recording by the next scan.
  for (const std::string& card : catalogue.cardRoots) {
    if (platform::IsWithinFolder(Destination, card)) {
      return Refusal{"Destination Folder",
                     "The destination folder is on the camcorder's card.\r\n\r\n"
                     "Choose a folder on your computer."};
    }
  }
  // A file system that can't say how much room it has is left to fail file by file.
  std::optional<std::uint64_t> free = platform::FreeSpace(Destination);
  std::uint64_t needed = BytesTheJobWrites(catalogue);
  if (free && needed > *free) {
    return Refusal{"Not Enough Space",
                   Printed("The copies need %s, and the destination has %s free.\r\n\r\n"
                           "Free some space or choose another folder.",
                           ReadableSize(needed), ReadableSize(*free))};
  }
  return std::nullopt;
}

}  // namespace camdrop
