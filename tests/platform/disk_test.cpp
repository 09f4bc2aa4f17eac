// The platform's flushes, folder test and free space, on real files in a temporary folder.
#include <gtest/gtest.h>

#include <string>

#include "platform/drives.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

// Puts a folder, a file and a missing path through the same calls, then flushes folders by
// SyncFolder. The file is the one path whose SyncPath must succeed; the missing one must report a
// write fault.
TEST(PlatformDisk, FoldersFlushesAndFreeSpace) {
  test::TempDir dir;
  const std::string file = dir.Write("copy.MPG", "bytes");
  const std::string folder = dir.path();
  const std::string missing = dir.Path("missing");

  struct Case {
    const char* note;
    std::string path;
    bool isFolder;
    platform::IoFault flushed;  // SyncPath
    bool hasFreeSpace;
  };
  const Case cases[] = {
      {"a folder", folder, true, platform::IoFault::Write, true},
      {"a file", file, false, platform::IoFault::None, false},
      {"nothing", missing, false, platform::IoFault::Write, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::IsFolder(c.path), c.isFolder) << c.note;
    // SyncPath is for files here, so the folder row's flushed value is not looked at.
    if (!c.isFolder) {
      EXPECT_EQ(platform::SyncPath(c.path), c.flushed) << c.note;
    }
    std::optional<std::uint64_t> free = platform::FreeSpace(c.path);
    // Free space must be known for the folder and unknown for the missing path. For a plain file
    // either answer is accepted.
    if (c.hasFreeSpace) {
      EXPECT_TRUE(free.has_value() && *free > 0) << c.note;
    } else if (c.path == missing) {
      EXPECT_FALSE(free.has_value()) << c.note;
    }
  }
  EXPECT_TRUE(platform::SyncFolder(folder));
#ifndef _WIN32
  EXPECT_FALSE(platform::SyncFolder(missing));  // on Windows the rename is written through
#endif
}

}  // namespace
}  // namespace camdrop
