#include "copy/card_sample.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"

namespace camdrop {
namespace {

// Adds `count` bytes from `offset` to the hash; false when they can't all be read.
bool HashRange(std::FILE* file, std::uint64_t offset, std::uint64_t count, ContentHash& hash) {
  if (!platform::SeekFile(file, static_cast<std::int64_t>(offset), SEEK_SET)) return false;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(count));
  if (count > 0 && std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return false;
  hash.Update(bytes.data(), bytes.size());
  return true;
}

}  // namespace

std::optional<ContentDigest> CardSampleDigest(const std::string& path, std::uint64_t length) {
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) return std::nullopt;
  ContentHash hash;
  unsigned char lengthBytes[8];
  for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<unsigned char>(length >> (8 * i));
  hash.Update(lengthBytes, sizeof lengthBytes);
  const std::uint64_t head = std::min(length, kCardSampleSpan);
  const std::uint64_t tailStart =
      std::max(head, length > kCardSampleSpan ? length - kCardSampleSpan : 0);
  bool read =
      HashRange(file, 0, head, hash) && HashRange(file, tailStart, length - tailStart, hash);
  // A file longer than it should be is another file.
  read = read && std::fgetc(file) == EOF && std::feof(file) != 0;
  std::fclose(file);
  if (!read) return std::nullopt;
  return hash.Digest();
}

}  // namespace camdrop
