#include "app/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/options.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using test::ReadFile;
using test::TempDir;

class Settings : public ::testing::Test {
 protected:
  void SetUp() override { ResetOptions(); }
  void TearDown() override { ResetOptions(); }

  bool Load(const std::string& content) {
    return LoadSettingsFrom(dir.Write("Camdrop.ini", content));
  }

  TempDir dir;
};

struct LoadCase {
  const char* note;
  std::string content;
  int demux;
  std::string destination;
};

TEST_F(Settings, LoadCases) {
  const std::string longLine = "Destination " + std::string(3000, 'x');
  const LoadCase cases[] = {
      {"CR LF", "Demux 1\r\n", 1, ""},
      {"LF alone", "Demux 1\n", 1, ""},
      {"last line without ending", "PreserveTime 1\nDemux 1", 1, ""},
      {"several CRs before the LF", "Demux 1\r\r\r\n", 1, ""},
      {"wrong case changes nothing", "demux 1\r\n", 0, ""},
      {"no space changes nothing", "Demux\r\n", 0, ""},
      {"not a number gives 0", "Demux 1\r\nDemux abc\r\n", 0, ""},
      {"any non-zero value is kept", "Demux 2\r\n", 2, ""},
      {"atoi: leading blanks, sign, trailing text", "Demux   -7days\r\n", -7, ""},
      {"later line wins", "Demux 1\r\nDemux 0\r\nDemux 3\r\n", 3, ""},
      {"blank lines and foreign keys are skipped", "\r\n\r\nColour blue\r\nDemux 1\r\n", 1, ""},
      {"destination keeps its spaces", "Destination D:\\My  Videos \r\n", 0, "D:\\My  Videos "},
      {"a single space empties the destination", "Destination x\r\nDestination \r\n", 0, ""},
      {"259 characters are taken", "Destination " + std::string(259, 'd') + "\n", 0,
       std::string(259, 'd')},
      {"260 characters are not", "Destination keep\nDestination " + std::string(260, 'd') + "\n",
       0, "keep"},
      // The first 2047 characters are one line (too long for Destination), the rest another
      // that has no space: nothing changes, and the next line is still read.
      {"a long line is read in pieces", longLine + "\nDemux 1\n", 1, ""},
      {"a long line's piece can hold a key", std::string(2047, 'z') + "Demux 1\n", 1, ""},
  };
  for (const LoadCase& c : cases) {
    ResetOptions();
    ASSERT_TRUE(Load(c.content)) << c.note;
    EXPECT_EQ(Demux, c.demux) << c.note;
    EXPECT_EQ(Destination, c.destination) << c.note;
  }
}

TEST_F(Settings, MissingFileChangesNothing) {
  Demux = 1;
  EXPECT_FALSE(LoadSettingsFrom(dir.Path("none.ini")));
  EXPECT_EQ(Demux, 1);
  EXPECT_EQ(ChangeFileExtension, 1);
}

TEST_F(Settings, SaveWritesExactlySevenLines) {
  Destination = "D:\\Video";
  ASSERT_TRUE(SaveSettingsTo(dir.Path("Camdrop.ini")));
  EXPECT_EQ(ReadFile(dir.Path("Camdrop.ini")),
            "Destination D:\\Video\r\n"
            "ChangeFileExtension 1\r\n"
            "Demux 0\r\n"
            "DemuxKeepOriginal 1\r\n"
            "PreserveTime 1\r\n"
            "RenameVideoUsingTime 0\r\n"
            "RenameImageUsingTime 0\r\n");
}

TEST_F(Settings, RewriteDropsForeignLinesAndRoundTrips) {
  std::string path = dir.Write("Camdrop.ini",
                               "# comment\r\nColour blue\r\nDemux 2\r\nDestination /a b/c \r\n");
  ASSERT_TRUE(LoadSettingsFrom(path));
  ASSERT_TRUE(SaveSettingsTo(path));
  std::string saved = ReadFile(path);
  EXPECT_EQ(saved.find("Colour"), std::string::npos);
  EXPECT_EQ(saved.find('#'), std::string::npos);
  EXPECT_NE(saved.find("Demux 2\r\n"), std::string::npos);

  ResetOptions();
  ASSERT_TRUE(LoadSettingsFrom(path));
  EXPECT_EQ(Destination, "/a b/c ");
  EXPECT_EQ(Demux, 2);
  EXPECT_FALSE(platform::FileExists(path + ".new"));
}

TEST_F(Settings, FailedSaveLeavesThePreviousFileWhole) {
  const std::string previous = "Demux 1\r\n";
  std::string path = dir.Write("Camdrop.ini", previous);
  // A folder where the temporary file must go makes the save fail before any rename.
  std::filesystem::create_directory(path + ".new");
  EXPECT_FALSE(SaveSettingsTo(path));
  EXPECT_EQ(ReadFile(path), previous);
}

TEST_F(Settings, SaveIntoMissingFolderCreatesIt) {
  std::string path = dir.Path("config/Camdrop.ini");
  ASSERT_TRUE(SaveSettingsTo(path));
  EXPECT_TRUE(platform::FileExists(path));
}

}  // namespace
}  // namespace camdrop

namespace camdrop {
namespace {

// The settings file is found through the profile's environment, and a profile too long to
// form a work path means no settings file rather than a cut path.
TEST(SettingsPath, FollowsTheProfileEnvironment) {
#ifdef _WIN32
  const char* variable = "USERPROFILE";
#else
  const char* variable = "XDG_CONFIG_HOME";
#endif
  auto saved = platform::GetEnv(variable);
  test::TempDir dir;
  ResetOptions();
  ASSERT_TRUE(platform::SetEnv(variable, dir.path().c_str()));
  Demux = 1;
  EXPECT_TRUE(SaveSettings());
  EXPECT_TRUE(platform::FileExists(platform::JoinPath(dir.path(), "Camdrop.ini")));
  Demux = 0;
  EXPECT_TRUE(LoadSettings());
  EXPECT_EQ(Demux, 1);

  std::string tooLong = dir.path() + std::string(2100, 'p');
  ASSERT_TRUE(platform::SetEnv(variable, tooLong.c_str()));
  EXPECT_FALSE(platform::SettingsFilePath().has_value());
  EXPECT_FALSE(LoadSettings());
  EXPECT_FALSE(SaveSettings());

  platform::SetEnv(variable, saved ? saved->c_str() : nullptr);
  ResetOptions();
}

}  // namespace
}  // namespace camdrop
