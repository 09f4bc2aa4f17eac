/*
 * Makes the Date and Size cells from the file at an entry's source path. A file that can't be read
 * gives an empty cell, not an error, so the list still fills.
 */
#include "app/list_cells.h"

#include <fmt/format.h>

#include "copy/file_times.h"
#include "platform/files.h"
#include "platform/local_time.h"

namespace camdrop {

std::string DateText(const FileEntry& entry) {
  platform::FileTimes times;
  platform::CalendarTime local;
  // The order matters: the conversion needs the times that the first call fills in.
  if (!ReadFileTimes(entry.sourcePath, times) ||
      !platform::ToLocalCalendarTime(times.creation, local)) {
    return {};
  }
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", local.year, local.month, local.day,
                     local.hour, local.minute, local.second);
}

std::string SizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kKilo = 1024;
  constexpr std::uint64_t kMega = kKilo * kKilo;
  if (bytes < kKilo) return fmt::format("{} bytes", bytes);
  if (bytes < kMega) return fmt::format("{} KB", bytes / kKilo);
  // Tenths of a megabyte, cut rather than rounded up to a size the file does not reach.
  const std::uint64_t tenths = bytes * 10 / kMega;
  // Multiplying before dividing keeps the tenth: 1,572,864 bytes give 15, shown as "1.5 MB".
  return fmt::format("{}.{} MB", tenths / 10, tenths % 10);
}

std::string SizeText(const FileEntry& entry) {
  const std::optional<std::uint64_t> length = platform::FileLength(entry.sourcePath);
  // Tests whether there is a length, not its value: 0 shows as "0 bytes".
  return length ? SizeText(*length) : std::string();
}

}  // namespace camdrop
