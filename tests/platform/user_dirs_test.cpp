/*
 * Passes user-dirs text held in memory to UserDirFromUserDirs with /home/u as the home folder, and
 * compares the path it returns, first for many spellings of the DESKTOP line, then for other keys.
 */
#include "platform/user_dirs.h"

#include <gtest/gtest.h>

namespace camdrop::platform {
namespace {

TEST(UserDirs, DesktopFolder) {
  struct Case {
    const char* note;
    const char* text;
    // std::nullopt where the text gives no usable line for the key.
    std::optional<std::string> desktop;
  };
  const Case cases[] = {
      {"relative to home",
       "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
       "/home/u/Schreibtisch"},
      {"home itself", "XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/u"},
      {"absolute", "XDG_DESKTOP_DIR=\"/data/desk top\"\r\n", "/data/desk top"},
      {"comment and indentation", "# XDG_DESKTOP_DIR=\"/no\"\n  XDG_DESKTOP_DIR=\"/yes\"", "/yes"},
      {"later line wins", "XDG_DESKTOP_DIR=\"/a\"\nXDG_DESKTOP_DIR=\"/b\"\n", "/b"},
      {"unquoted value is not used", "XDG_DESKTOP_DIR=$HOME/Desktop\n", std::nullopt},
      {"relative path is not used", "XDG_DESKTOP_DIR=\"Desktop\"\n", std::nullopt},
      {"$HOMEX is not $HOME", "XDG_DESKTOP_DIR=\"$HOMEX/Desktop\"\n", std::nullopt},
      {"no line", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
  };
  for (const Case& c : cases) {
    // EXPECT, not ASSERT, so one failing row doesn't hide the rest; the note tells which row it
    // was.
    EXPECT_EQ(UserDirFromUserDirs(c.text, "DESKTOP", "/home/u"), c.desktop) << c.note;
  }
}

TEST(UserDirs, OtherFolders) {
  // The _OLD line comes last: as a later line wins, matching the key by its prefix alone would
  // give /no.
  const char* text =
      "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_VIDEOS_DIR=\"$HOME/Videos\"\n"
      "XDG_VIDEOS_DIR_OLD=\"/no\"\n";
  EXPECT_EQ(UserDirFromUserDirs(text, "VIDEOS", "/home/u"), "/home/u/Videos");
  EXPECT_EQ(UserDirFromUserDirs(text, "MUSIC", "/home/u"), std::nullopt);
}

}  // namespace
}  // namespace camdrop::platform
