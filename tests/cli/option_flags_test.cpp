// The options of a camdrop-cli run: a real settings file in a profile of the test's own, the
// option flags parsed as the commands parse them, and the notes their help shows.
#include "cli/option_flags.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/settings_in_force.h"
#include "platform/environment.h"
#include "platform/file_create.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/temp_dir.h"

namespace camdrop::cli {
namespace {

// The profile (and on Linux the configuration folder) point into a temporary folder for
// the test's life, with a desktop folder: the destination a copy without --to uses.
class OptionFlagsTest : public ::testing::Test {
 protected:
  // The variables must point into the temporary folder before anything asks for the settings path
  // or the desktop; otherwise a test would read or change the real profile of whoever runs it.
  OptionFlagsTest() {
#ifdef _WIN32
    Point("USERPROFILE", profile.path());
#else
    Point("HOME", profile.path());
    Point("XDG_CONFIG_HOME", profile.Path("config"));
#endif
    platform::CreateFolders(desktop);
  }
  ~OptionFlagsTest() override {
    // A variable that was not set before is handed back as a null pointer, not as an empty value.
    // The list is walked from the front, so each name may be pointed only once per test: a second
    // entry would hold the test's own value and be put back last.
    for (const auto& [name, value] : saved_) {
      platform::SetEnv(name.c_str(), value ? value->c_str() : nullptr);
    }
  }

  void Point(const char* name, const std::string& value) {
    // The old value has to be saved before the next line overwrites it.
    saved_.emplace_back(name, platform::GetEnv(name));
    platform::SetEnv(name, value.c_str());
  }

  // Writes the settings file; empty `lines`: none.
  void WriteSettings(const std::string& lines) const {
    const std::optional<std::string> path = platform::SettingsFilePath();
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on and
    // is reported as failed.
    ASSERT_TRUE(path.has_value());
    // The cases of one test share a profile, so the file of the case before must go, above all
    // when this case wants none.
    platform::RemoveIfPresent(*path);
    if (lines.empty()) return;
    // On Linux the configuration folder is only named by the constructor, not created, and opening
    // a file for writing does not create its folder.
    platform::CreateFolders(platform::ParentFolder(*path));
    // Binary mode writes the "\r\n" of the cases as they stand; text mode on Windows would turn
    // them into "\r\r\n".
    std::FILE* file = platform::OpenFile(*path, "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(lines.c_str(), file);
    std::fclose(file);
  }

  // The options of a run with `arguments` after the command's name.
  static Options RunWith(const SettingsInForce& settings, std::vector<std::string> arguments) {
    // A new command and new flags for each run, so nothing parsed in one case carries over to the
    // next. The flags are bound to the command by reference and must live until the parse is over.
    CLI::App command{"options"};
    OptionFlags flags;
    AddOptionFlags(command, flags, settings);
    std::vector<const char*> argv = {"camdrop-cli"};
    // These pointers lead into the strings of `arguments`, which is the function's own copy and
    // stays unchanged until the parse has returned.
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    command.parse(static_cast<int>(argv.size()), argv.data());
    return OptionsOfRun(flags, settings.options);
  }

  // Must stay ahead of `desktop`, which is built from its path; both are ready before the
  // constructor's body uses them.
  test::TempDir profile;
  const std::string desktop = platform::JoinPath(profile.path(), "Desktop");

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(OptionFlagsTest, FlagsGoOverTheSettingsFileWhichGoesOverTheInitialValues) {
  const std::string sep(1, platform::kPathSeparator);
  const std::string chosen = platform::JoinPath(profile.path(), "chosen");
  struct Case {
    const char* note;
    std::string settings;  // the file's lines; empty: no file
    std::vector<std::string> arguments;
    std::string destination;
    // What the run must end up with. For "Demux 1" in the file and --no-demux as a flag, the
    // file's 1 gives way to 0.
    int demux, preserveTime;
  };
  const Case cases[] = {
      {"neither: the initial values and the desktop", "", {}, desktop, 0, 1},
      {"the file's values",
       "Demux 2\r\nPreserveTime 0\r\nDestination " + chosen + "\r\n",
       {},
       chosen,
       2,
       0},
      {"a flag over the file's value",
       "Demux 1\r\n",
       {"--no-demux", "--no-preserve-time"},
       desktop,
       0,
       0},
      {"the last of a pair wins", "", {"--demux", "--no-demux", "--demux"}, desktop, 1, 1},
      {"--to over the file's destination",
       "Destination " + chosen + "\r\n",
       {"--to", desktop + sep},
       desktop,
       0,
       1},
      {"--to without its trailing separators", "", {"--to", chosen + sep + sep}, chosen, 0, 1},
      {"the file's destination without them",
       "Destination " + chosen + sep + "\r\n",
       {},
       chosen,
       0,
       1},
      {"an empty --to is the desktop",
       "Destination " + chosen + "\r\n",
       {"--to", ""},
       desktop,
       0,
       1},
      // Named, it stays what it names: no folder, which the job refuses.
      {"--to of separators alone is no folder", "", {"--to", sep + sep}, "", 0, 1},
  };
  for (const Case& c : cases) {
    // The order matters: the file is written, then loaded, and only then do the flags go over what
    // was loaded.
    WriteSettings(c.settings);
    const SettingsInForce settings = LoadSettingsInForce();
    const Options run = RunWith(settings, c.arguments);
    EXPECT_EQ(run.destination, c.destination) << c.note;
    EXPECT_EQ(run.demux, c.demux) << c.note;
    EXPECT_EQ(run.preserveTime, c.preserveTime) << c.note;
    // No case names this option in its file or its flags, so it must keep its initial value of 1
    // throughout.
    EXPECT_EQ(run.changeFileExtension, 1) << c.note;
  }
}

TEST_F(OptionFlagsTest, TheNotesSayWhereEachValueInForceComesFrom) {
  // Thumbnails is given the value it has anyway: the note must tell whether the file names a key,
  // not whether its value differs from the default.
  WriteSettings("Demux 1\r\nPreserveTime 0\r\nEjectWhenDone 1\r\nThumbnails 1\r\n");
  const SettingsInForce settings = LoadSettingsInForce();
  const std::pair<const char*, const char*> cases[] = {
      {"Demux", "(from the settings file: on)"},
      {"PreserveTime", "(from the settings file: off)"},
      {"EjectWhenDone", "(from the settings file: on)"},
      {"Thumbnails", "(from the settings file: on)"},  // named, though at its initial value
      {"ChangeFileExtension", "(default: on)"},
      {"RenameVideoUsingTime", "(default: off)"},
      {"Destination", ""},  // no integer
      {"Colour", ""},
  };
  for (const auto& [key, note] : cases) EXPECT_EQ(ValueInForceNote(settings, key), note) << key;
  EXPECT_EQ(settings.options.demux, 1);
  EXPECT_EQ(settings.options.ejectWhenDone, 1);
  // Not named in the file, so it stays at 0 beside the values that are.
  EXPECT_EQ(settings.options.renameImageUsingTime, 0);
}

TEST_F(OptionFlagsTest, WithoutASettingsFileEveryValueIsTheInitialOne) {
  WriteSettings("");
  const SettingsInForce settings = LoadSettingsInForce();
  // The keys are those the settings file names, so without a file there are none.
  EXPECT_TRUE(settings.keys.empty());
  // Compared with freshly made options rather than with literals, so the test still holds when an
  // initial value is changed.
  const Options initial;
  EXPECT_EQ(settings.options.destination, initial.destination);
  EXPECT_EQ(settings.options.changeFileExtension, initial.changeFileExtension);
  EXPECT_EQ(settings.options.demux, initial.demux);
  EXPECT_EQ(settings.options.demuxKeepOriginal, initial.demuxKeepOriginal);
  EXPECT_EQ(settings.options.preserveTime, initial.preserveTime);
  EXPECT_EQ(settings.options.renameVideoUsingTime, initial.renameVideoUsingTime);
  EXPECT_EQ(settings.options.renameImageUsingTime, initial.renameImageUsingTime);
  EXPECT_EQ(settings.options.thumbnails, initial.thumbnails);
  EXPECT_EQ(settings.options.ejectWhenDone, initial.ejectWhenDone);
}

}  // namespace
}  // namespace camdrop::cli
