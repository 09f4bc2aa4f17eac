/*
 * Checks that SyncFolder succeeds for folders that exist, with an empty path taken as the current
 * folder, and fails for a plain file or a path that isn't there.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

TEST(SyncFolder, FlushesFoldersOnly) {
  test::TempDir dir;
  dir.Write("sub/file.txt", "x");
  struct Case {
    std::string path;
    bool synced;
  } cases[] = {
      {dir.path(), true},
      {dir.Path("sub"), true},
      {"", true},  // the current folder
      {dir.Path("sub/file.txt"), false},
      {dir.Path("missing"), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::SyncFolder(c.path), c.synced) << "'" << c.path << "'";
}

}  // namespace
}  // namespace camdrop
