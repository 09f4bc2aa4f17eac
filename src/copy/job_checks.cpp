#include "copy/job_checks.h"

#include <cstdio>

#include <fmt/format.h>

#include "copy/folder_pattern.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/folder_identity.h"

namespace camdrop {

std::uint64_t BytesTheJobWrites(const FileCatalogue& catalogue, bool demux) {
  std::uint64_t total = 0;
  for (const FileEntry& entry : catalogue.entries) {
    std::uint64_t size = platform::FileSizeOnDisk(entry.sourcePath).value_or(0);
    total += size;
    if (!entry.isImage && demux) total += size;
  }
  return total;
}

std::string ReadableSize(std::uint64_t bytes) {
  static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB"};
  if (bytes < 1024) return fmt::format("{} {}", bytes, bytes == 1 ? "byte" : "bytes");
  double value = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  // 1023.96 KB would print as "1024.0 KB": such values move up a unit.
  while (value >= 1023.95 && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    ++unit;
  }
  return fmt::format("{:.1f} {}", value, kUnits[unit]);
}

std::optional<Refusal> CheckBeforeJob(const FileCatalogue& catalogue, const CopyOptions& options) {
  using Kind = Refusal::Kind;
  const std::string& destination = options.destination;
  if (catalogue.entries.empty()) return Refusal{Kind::NothingToCopy};
  // Checked before the job names anything: such a pattern would write outside the folder.
  if (!options.folderPattern.empty() && FolderPatternProblem(options.folderPattern)) {
    return Refusal{Kind::BadFolderPattern, options.folderPattern};
  }
  if (destination.empty()) return Refusal{Kind::NoDestination};
  if (!platform::IsFolder(destination)) return Refusal{Kind::DestinationMissing, destination};
  // Copies written onto the camcorder would be lost with the card, and a copy in its
  // camcorder folders would be listed as a recording by the next scan.
  for (const std::string& card : catalogue.cardRoots) {
    if (platform::IsWithinFolder(destination, card)) return Refusal{Kind::DestinationOnCard};
  }
  // A file system that can't say how much room it has is left to fail file by file.
  std::optional<std::uint64_t> free = platform::FreeSpace(destination);
  std::uint64_t needed = BytesTheJobWrites(catalogue, options.demux);
  if (free && needed > *free) return Refusal{Kind::NotEnoughSpace, {}, needed, *free};
  return std::nullopt;
}

}  // namespace camdrop
