/*
 * Builds a small tree of folders and asks IsWithinFolder about pairs of paths in it. The rows set
 * paths that look alike but are different folders against paths that look different but lead to
 * the same one. Rows that depend on the file system or on symbolic links are added only where they
 * can hold.
 */
#include "platform/folder_identity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "platform/drives.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

namespace fs = std::filesystem;

// The folders are told by what the file system says they are, never by their paths' text.
TEST(IsWithinFolder, TheFolderAndWhatLiesBelowIt) {
  test::TempDir dir;
  const std::string card = dir.Path("card");
  const std::string sep(1, platform::kPathSeparator);
  fs::create_directories(fs::u8path(dir.Path("card/SD_VIDEO/PRG001")));
  fs::create_directories(fs::u8path(dir.Path("card2")));
  fs::create_directories(fs::u8path(dir.Path("other/deep")));
  std::string upper = card;
  // toupper needs a value in the range of unsigned char; a negative char from a UTF-8 path would
  // be undefined behaviour.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // The root of the file system, or the temporary folder's drive, holds every folder on it.
  const std::string top = platform::kHasDriveLetters ? dir.path().substr(0, 3) : "/";

  struct Case {
    const char* note;
    std::string path, root;
    bool within;
  };
  // A prefix test on the text would wrongly put card2 inside card, which is why that row is here.
  std::vector<Case> cases = {
      {"the folder itself", card, card, true},
      {"a folder below it", dir.Path("card/SD_VIDEO/PRG001"), card, true},
      {"with a trailing separator", card + sep, card, true},
      {"through \"..\"", card + sep + "SD_VIDEO" + sep + "..", card, true},
      {"the folder given with its separator", dir.Path("card/SD_VIDEO"), card + sep, true},
      {"a name that begins like it", dir.Path("card2"), card, false},
      {"a sibling's subfolder", dir.Path("other/deep"), card, false},
      {"the folder above it", dir.path(), card, false},
      {"a folder that isn't there", dir.Path("card/missing"), card, false},
      {"below a root that isn't there", dir.Path("card"), dir.Path("missing"), false},
      {"the top of the file system", dir.Path("other/deep"), top, true},
  };
  // On a file system that tells letter case apart, the upper-case path names nothing and the row
  // is left out.
  if (platform::FileExists(upper) && upper != card) {
    cases.push_back({"another letter case, same folder", dir.Path("card/SD_VIDEO"), upper, true});
  }
#ifndef _WIN32
  fs::create_directory_symlink(fs::u8path(card), fs::u8path(dir.Path("link-to-card")));
  fs::create_directory_symlink(fs::u8path(dir.Path("card/SD_VIDEO/PRG001")),
                               fs::u8path(dir.Path("other/link-to-prg")));
  // Points out of the card: the text card/out lies below card, but the folder it leads to is
  // other, so the answer must be no. The link in other to PRG001 is the reverse case.
  fs::create_directory_symlink(fs::u8path(dir.Path("other")), fs::u8path(dir.Path("card/out")));
  cases.push_back({"a link to it", dir.Path("link-to-card"), card, true});
  cases.push_back({"below a link to it", dir.Path("link-to-card/SD_VIDEO"), card, true});
  cases.push_back({"a link from elsewhere into it", dir.Path("other/link-to-prg"), card, true});
  cases.push_back(
      {"the root given as a link", dir.Path("card/SD_VIDEO"), dir.Path("link-to-card"), true});
  cases.push_back({"a link in it that leads out", dir.Path("card/out"), card, false});
#endif
  for (const Case& c : cases) {
    EXPECT_EQ(platform::IsWithinFolder(c.path, c.root), c.within)
        << c.note << ": " << c.path << " in " << c.root;
  }
}

}  // namespace
}  // namespace camdrop
