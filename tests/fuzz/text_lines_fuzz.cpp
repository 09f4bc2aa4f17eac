// libFuzzer target: any bytes as a text of lines, the mount table and user-dirs.dirs. The
// lines must be the same however the text is cut into blocks, none may hold a line feed,
// and the two files' readers must take what they can without a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_lines.h"
#include "platform/mount_info.h"
#include "platform/user_dirs.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "text lines: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::vector<std::string> whole;
  camdrop::ForEachLine(text, [&](std::string_view line) { whole.emplace_back(line); });
  std::size_t bytes = 0;
  for (const std::string& line : whole) {
    if (line.find('\n') != std::string::npos) Fail("a line holds a line feed");
    bytes += line.size() + 1;
  }
  if (bytes > size + 1) Fail("the lines hold more than the text");

  // Blocks whose sizes the input's own bytes pick, from 1 to 16 bytes.
  std::vector<std::string> inBlocks;
  const camdrop::LineCallback take = [&](std::string_view line) { inBlocks.emplace_back(line); };
  camdrop::LineSplitter splitter;
  for (std::size_t at = 0; at < size;) {
    const std::size_t length = std::min<std::size_t>(size - at, 1 + data[at] % 16);
    splitter.Feed(text.substr(at, length), take);
    at += length;
  }
  splitter.Finish(take);
  if (inBlocks != whole) Fail("the lines differ with the blocks the text came in");

  for (const camdrop::platform::MountEntry& mount : camdrop::platform::ParseMountInfo(text)) {
    if (mount.majorMinor.empty()) Fail("a mount without its device's numbers");
  }
  const std::optional<std::string> desktop =
      camdrop::platform::UserDirFromUserDirs(text, "DESKTOP", "/home/me");
  if (desktop && desktop->empty()) Fail("an empty desktop folder");
  return 0;
}
