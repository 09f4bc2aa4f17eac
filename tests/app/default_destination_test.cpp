/*
 * Checks which folder DefaultDestination proposes, on Windows from the user's profile and
 * elsewhere from the home folder and its user-dirs file. Each test points the environment at a
 * temporary folder through ScopedEnv, so the user's own folders play no part. The guards are
 * declared after the folder and so restore the variables before it is removed.
 */
#include "app/default_destination.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

// Sets an environment variable for one scope and puts the old value back afterwards.
class ScopedEnv {
 public:
  // The old value is read before the body overwrites it. Only the pointer to the name is kept, so
  // the name must outlive the guard.
  ScopedEnv(const char* name, const char* value) : name_(name), saved_(platform::GetEnv(name)) {
    platform::SetEnv(name, value);
  }
  // A variable that had no value before is handed back as nullptr.
  ~ScopedEnv() { platform::SetEnv(name_, saved_ ? saved_->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

#ifdef _WIN32

TEST(DefaultDestination, IsTheDesktopOfTheProfileEvenWhenItIsMissing) {
  test::TempDir profile;
  ScopedEnv env("USERPROFILE", profile.path().c_str());
  // The temporary profile is empty: the path is expected although no such folder exists.
  EXPECT_EQ(DefaultDestination(), profile.path() + "\\Desktop");
}

#else

TEST(DefaultDestination, IsTheDesktopElseTheVideosFolderElseHome) {
  struct Case {
    const char* note;
    const char* folders;   // made in the home folder, separated by ';'
    const char* userDirs;  // ~/.config/user-dirs.dirs; nullptr: none
    const char* expected;  // inside the home folder; "" is the home folder itself
  };
  // The last case shows that a desktop named in the user dirs counts even when missing: ~/Desktop
  // does not step in for it.
  const Case cases[] = {
      {"the desktop", "Desktop;Videos", "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", "Desktop"},
      {"the desktop of the user dirs", "Schreibtisch", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
       "Schreibtisch"},
      {"no desktop: the videos folder", "Videos",
       "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_VIDEOS_DIR=\"$HOME/Videos\"\n", "Videos"},
      {"no desktop, videos named but missing: home", "Music", "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
       ""},
      {"no desktop, no user dirs: home", "Videos", nullptr, ""},
      {"the user dirs' desktop missing, ~/Desktop there: home", "Desktop",
       "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", ""},
  };
  for (const Case& c : cases) {
    test::TempDir temp;
    const std::string home = temp.Path("home");
    ASSERT_TRUE(platform::CreateFolders(home));
    ScopedEnv homeEnv("HOME", home.c_str());
    // A value of the user's own would move the configuration away from ~/.config, where the file
    // is written below.
    ScopedEnv configEnv("XDG_CONFIG_HOME", nullptr);
    std::string folders = c.folders;
    // Splits at the semicolons: "Desktop;Videos" gives characters 0 to 6, then 8 to 13, and start
    // = 15 ends the loop.
    for (std::size_t start = 0; start < folders.size();) {
      std::size_t end = folders.find(';', start);
      if (end == std::string::npos) end = folders.size();
      ASSERT_TRUE(platform::CreateFolders(home + "/" + folders.substr(start, end - start)));
      start = end + 1;
    }
    if (c.userDirs != nullptr) temp.Write("home/.config/user-dirs.dirs", c.userDirs);
    // Without this choice the home folder itself would be expected with a separator at its end.
    const std::string expected = *c.expected == '\0' ? home : home + "/" + c.expected;
    EXPECT_EQ(DefaultDestination(), expected) << c.note;
  }
}

#endif

}  // namespace
}  // namespace camdrop
