/*
 * Measures a file by seeking an opened stream to its end and reading the position there.
 */
#include "platform/files.h"

namespace camdrop::platform {

std::optional<std::uint64_t> FileLength(const std::string& path) {
  if (!IsRegularFile(path)) return std::nullopt;
  std::FILE* file = OpenFile(path, "rb");
  if (file == nullptr) return std::nullopt;
  std::optional<std::uint64_t> length;
  if (SeekFile(file, 0, SEEK_END)) {
    std::int64_t end = TellFile(file);
    // A position of -1 leaves the length empty.
    if (end >= 0) length = static_cast<std::uint64_t>(end);
  }
  std::fclose(file);
  return length;
}

}  // namespace camdrop::platform
