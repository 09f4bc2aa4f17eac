/*
 * Checks how settings are read from and written to a text file of lines made of a key, a space and
 * a value. Most tests write a file in a temporary folder, load it into Options, save it again and
 * compare the bytes or the members. Loading changes just the members whose lines it accepts, so
 * the tests reset Options wherever an old value could hide a failure. Saving goes through a
 * temporary file named with ".new" beside the real one, and several tests put obstacles or links
 * in its way. The last test finds the file through the environment instead of a given path.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace camdrop {
namespace {

using test::ReadFile;
using test::TempDir;

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder and
// default options; loops inside a test have to reset options themselves.
class Settings : public ::testing::Test {
 protected:
  // Replaces the same file on each call and loads on top of the current options, without resetting
  // them first.
  bool Load(const std::string& content) {
    return LoadSettingsFrom(dir.Write("Camdrop.ini", content), options);
  }

  TempDir dir;
  Options options;
};

// Both members are checked in every case, so a line meant for one of them cannot disturb the other
// unnoticed.
struct LoadCase {
  const char* note;
  std::string content;
  int demux;
  std::string destination;
};

TEST_F(Settings, LoadCases) {
  // 3000 characters on Windows: longer than one piece.
  const std::string longLine = "Destination " + std::string(kSettingsLinePiece + 953, 'x');
  const std::string longest(kMaxDestination, 'd');
  const std::string sep(1, platform::kPathSeparator);
  const std::string folder = "videos" + sep + "2006";
  // The value starts right after the first space: "Demux   -7days" leaves two blanks before -7,
  // which atoi skips, and it stops at the "d". In the last case the z's fill one piece exactly, so
  // the next piece starts at "Demux 1" and is read as a line of its own.
  std::vector<LoadCase> cases = {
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
      {"the destination's trailing separators go", "Destination " + folder + sep + sep + "\r\n", 0,
       folder},
      {"a line's end behind a trailing separator goes with it",
       "Destination " + folder + "\r" + sep + "\r\n", 0, folder},
      {"a single space empties the destination", "Destination x\r\nDestination \r\n", 0, ""},
      {"the longest destination is taken (259 on Windows)", "Destination " + longest + "\r\n", 0,
       longest},
      {"one more character is not", "Destination keep\nDestination " + longest + "d\n", 0, "keep"},
      // The first piece is one line (too long for Destination), the rest another that has
      // no space: nothing changes, and the next line is still read.
      {"a long line is read in pieces", longLine + "\nDemux 1\n", 1, ""},
      {"a long line's piece can hold a key", std::string(kSettingsLinePiece, 'z') + "Demux 1\n", 1,
       ""},
  };
#ifndef _WIN32
  // Linux's limit is the system's, not Windows's 259 characters.
  const std::string deep = "/home/user/" + std::string(300, 'v');
  // The path has 11 + 300 = 311 characters, which must come through uncut.
  cases.push_back({"a destination past 259 characters", "Destination " + deep + "\n", 0, deep});
#endif
  for (const LoadCase& c : cases) {
    // Without the reset, the 1 left by an earlier case would still be there in "wrong case changes
    // nothing", which expects 0.
    options = Options{};
    // Loading succeeds once the file could be read, even if none of its lines was accepted.
    ASSERT_TRUE(Load(c.content)) << c.note;
    EXPECT_EQ(options.demux, c.demux) << c.note;
    EXPECT_EQ(options.destination, c.destination) << c.note;
  }
}

TEST_F(Settings, MissingFileChangesNothing) {
  options.demux = 1;
  // A failed load leaves both a changed member and a default one as they were; it does not fall
  // back to the initial values.
  EXPECT_FALSE(LoadSettingsFrom(dir.Path("none.ini"), options));
  EXPECT_EQ(options.demux, 1);
  EXPECT_EQ(options.changeFileExtension, 1);
}

TEST_F(Settings, OnlyARegularFileIsRead) {
  namespace fs = std::filesystem;
  struct Case {
    const char* note;
    // A plain function pointer is enough because the lambdas below capture nothing.
    bool (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"a folder", [](const std::string& path) { return fs::create_directory(path); }},
#ifndef _WIN32
      // Opening a FIFO would wait for a writer for ever.
      {"a FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }},
      {"a link to a device",
       [](const std::string& path) {
         // The error_code overload reports failure through the return value instead of throwing
         // out of the test.
         std::error_code error;
         fs::create_symlink("/dev/zero", path, error);
         return !error;
       }},
#endif
  };
  for (const Case& c : cases) {
    // Each case needs a folder of its own, since the object made by the case before would already
    // hold the name Camdrop.ini.
    TempDir folder;
    const std::string path = folder.Path("Camdrop.ini");
    ASSERT_TRUE(c.make(path)) << c.note;
    options.demux = 1;
    // The link is judged by what it leads to: /dev/zero has no end and no line break, so reading
    // it would not finish.
    EXPECT_FALSE(LoadSettingsFrom(path, options)) << c.note;
    EXPECT_EQ(options.demux, 1) << c.note;
  }
}

// A settings file kept elsewhere and linked into place stays linked when saved: the file it
// leads to gets the new lines, and no temporary is left in either folder.
TEST_F(Settings, SaveThroughALinkReplacesItsTarget) {
  namespace fs = std::filesystem;
  // Link names and the target are relative to the case's folder, while a relative destination
  // counts from the folder that holds the link; hence the "../" in them.
  struct Case {
    const char* note;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it leads to
    std::string target;
    bool targetExists;
  };
  const Case cases[] = {
      {"absolute link",
       {{"config/Camdrop.ini", "<dir>/dotfiles/Camdrop.ini"}},
       "dotfiles/Camdrop.ini",
       true},
      {"relative link",
       {{"config/Camdrop.ini", "../dotfiles/Camdrop.ini"}},
       "dotfiles/Camdrop.ini",
       true},
      {"a chain of links",
       {{"config/Camdrop.ini", "../middle/link.ini"},
        {"middle/link.ini", "../dotfiles/Camdrop.ini"}},
       "dotfiles/Camdrop.ini",
       true},
      {"a link to a file not yet there",
       {{"config/Camdrop.ini", "../dotfiles/new.ini"}},
       "dotfiles/new.ini",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    TempDir folder;
    fs::create_directories(folder.Path("config"));
    fs::create_directories(folder.Path("middle"));
    fs::create_directories(folder.Path("dotfiles"));
    if (c.targetExists) folder.Write(c.target, "Demux 0\r\n");
    bool linked = true;
    for (const auto& [link, to] : c.links) {
      std::string destination = to;
      // The temporary folder's path is known only at run time, so "<dir>" stands for it in the
      // table. Skipping its 5 characters turns "<dir>/dotfiles/Camdrop.ini" into the folder's path
      // followed by "/dotfiles/Camdrop.ini".
      if (destination.rfind("<dir>", 0) == 0) destination = folder.path() + destination.substr(5);
      std::error_code error;
      fs::create_symlink(fs::path(destination).make_preferred(), folder.Path(link), error);
      linked = linked && !error;
    }
    // Creating symbolic links can need a special right on Windows. The skip ends the whole test,
    // not just this case.
    if (!linked) GTEST_SKIP() << "no symbolic links here";

    options = Options{};
    // 3 differs from the default and from the "Demux 0" already in the target, so finding it
    // proves that this save wrote the file.
    options.demux = 3;
    ASSERT_TRUE(SaveSettingsTo(folder.Path("config/Camdrop.ini"), options));
    // Renaming the temporary file onto the link's own name would have put a regular file there;
    // every link of a chain must survive.
    for (const auto& link : c.links) EXPECT_TRUE(fs::is_symlink(folder.Path(link.first)));
    EXPECT_NE(ReadFile(folder.Path(c.target)).find("Demux 3\r\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder.Path(c.target + ".new")));
    // symlink_status does not follow links, so even a leftover link that leads nowhere would be
    // found.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.Path("config/Camdrop.ini.new"))));

    // Cleared first, so that the 3 can come only from the file, read back through the link.
    options.demux = 0;
    ASSERT_TRUE(LoadSettingsFrom(folder.Path("config/Camdrop.ini"), options));
    EXPECT_EQ(options.demux, 3);
  }
}

TEST_F(Settings, SaveWritesExactlySevenLines) {
  options.destination = "D:\\Video";
  ASSERT_TRUE(SaveSettingsTo(dir.Path("Camdrop.ini"), options));
  // The whole content is compared, so the order, the CR LF endings on every platform and the
  // absence of further lines are all fixed. The settings outside these seven still have their
  // defaults here and add nothing.
  EXPECT_EQ(ReadFile(dir.Path("Camdrop.ini")),
            "Destination D:\\Video\r\n"
            "ChangeFileExtension 1\r\n"
            "Demux 0\r\n"
            "DemuxKeepOriginal 1\r\n"
            "PreserveTime 1\r\n"
            "RenameVideoUsingTime 0\r\n"
            "RenameImageUsingTime 0\r\n");
}

TEST_F(Settings, SettingsWithoutAControlAreWrittenOnlyWhenChanged) {
  ASSERT_TRUE(Load("Thumbnails 0\r\nEjectWhenDone 1\r\nDemux 1\r\n"));
  EXPECT_EQ(options.thumbnails, 0);
  EXPECT_EQ(options.ejectWhenDone, 1);
  ASSERT_TRUE(SaveSettingsTo(dir.Path("Camdrop.ini"), options));
  const std::string saved = ReadFile(dir.Path("Camdrop.ini"));
  // Searching for the three lines as one string also proves their order and that nothing stands
  // between them.
  EXPECT_NE(saved.find("RenameImageUsingTime 0\r\nThumbnails 0\r\nEjectWhenDone 1\r\n"),
            std::string::npos)
      << saved;

  options = Options{};
  EXPECT_EQ(options.thumbnails, 1);
  EXPECT_EQ(options.ejectWhenDone, 0);
  // Naming a setting in the file does not keep its line: the save compares values with the
  // defaults, not with what was read.
  ASSERT_TRUE(Load("Thumbnails 1\r\nEjectWhenDone 0\r\n"));
  ASSERT_TRUE(SaveSettingsTo(dir.Path("Camdrop.ini"), options));
  EXPECT_EQ(ReadFile(dir.Path("Camdrop.ini")).find("Thumbnails"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.Path("Camdrop.ini")).find("EjectWhenDone"), std::string::npos);
}

// The day folders' two lines: read, and written back only when they differ from their
// defaults; the check box's line follows the seven window options.
TEST_F(Settings, TheDayFolderLinesAreWrittenOnlyWhenChanged) {
  struct Case {
    const char* note;
    std::string content;
    int subfolderPerDay;
    std::string folderPattern;
    std::string savedTail;  // what follows "RenameImageUsingTime 0\r\n"
  };
  // The number is saved as it was read, so SubfolderPerDay 2 stays 2 and is not reduced to 1. The
  // last line of that case has no ending, yet is saved with CR LF.
  const Case cases[] = {
      {"neither", "Demux 1\r\n", 0, "%Y-%m-%d", ""},
      {"the defaults given", "SubfolderPerDay 0\r\nFolderPattern %Y-%m-%d\r\n", 0, "%Y-%m-%d", ""},
      {"on", "SubfolderPerDay 1\r\n", 1, "%Y-%m-%d", "SubfolderPerDay 1\r\n"},
      {"a pattern with spaces, LF only", "FolderPattern Camcorder %Y/%m\n", 0, "Camcorder %Y/%m",
       "FolderPattern Camcorder %Y/%m\r\n"},
      {"both, the later line wins", "FolderPattern %Y\r\nSubfolderPerDay 2\r\nFolderPattern %Y/%m",
       2, "%Y/%m", "SubfolderPerDay 2\r\nFolderPattern %Y/%m\r\n"},
      // A pattern that would leave the destination is kept as it is: the job refuses it
      // and says why, rather than copying by another one.
      {"a climbing pattern", "SubfolderPerDay 1\r\nFolderPattern ../x\r\n", 1, "../x",
       "SubfolderPerDay 1\r\nFolderPattern ../x\r\n"},
      {"wrong case", "subfolderperday 1\r\nfolderpattern %Y\r\n", 0, "%Y-%m-%d", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    options = Options{};
    ASSERT_TRUE(Load(c.content));
    EXPECT_EQ(options.subfolderPerDay, c.subfolderPerDay);
    EXPECT_EQ(options.folderPattern, c.folderPattern);
    ASSERT_TRUE(SaveSettingsTo(dir.Path("Camdrop.ini"), options));
    const std::string saved = ReadFile(dir.Path("Camdrop.ini"));
    const std::string seventh = "RenameImageUsingTime 0\r\n";
    const std::size_t at = saved.find(seventh);
    // Must stop here when the line is absent: npos plus the 24 characters of the line would wrap
    // round to 23, and substr would compare text from the wrong place.
    ASSERT_NE(at, std::string::npos) << saved;
    // Takes everything up to the end of the file, so an empty tail means that the seventh line is
    // the last one.
    EXPECT_EQ(saved.substr(at + seventh.size()), c.savedTail);
  }
}

TEST_F(Settings, RewriteDropsForeignLinesAndRoundTrips) {
  std::string path =
      dir.Write("Camdrop.ini", "# comment\r\nColour blue\r\nDemux 2\r\nDestination /a b/c \r\n");
  ASSERT_TRUE(LoadSettingsFrom(path, options));
  // The file is written anew from the members of Options, so a comment or an unknown key, which
  // loading stored nowhere, is lost.
  ASSERT_TRUE(SaveSettingsTo(path, options));
  std::string saved = ReadFile(path);
  EXPECT_EQ(saved.find("Colour"), std::string::npos);
  EXPECT_EQ(saved.find('#'), std::string::npos);
  EXPECT_NE(saved.find("Demux 2\r\n"), std::string::npos);

  options = Options{};
  ASSERT_TRUE(LoadSettingsFrom(path, options));
  // The blank at the end belongs to the folder's name and must outlast both the load and the save.
  EXPECT_EQ(options.destination, "/a b/c ");
  EXPECT_EQ(options.demux, 2);
  EXPECT_FALSE(platform::FileExists(path + ".new"));
}

TEST_F(Settings, FailedSaveLeavesThePreviousFileWhole) {
  const std::string previous = "Demux 1\r\n";
  std::string path = dir.Write("Camdrop.ini", previous);
  // A folder where the temporary file must go makes the save fail before any rename.
  std::filesystem::create_directory(path + ".new");
  EXPECT_FALSE(SaveSettingsTo(path, options));
  // The options hold demux 0 while the file says 1, so even a partly written save would show as a
  // difference.
  EXPECT_EQ(ReadFile(path), previous);
}

TEST_F(Settings, ALinkLeftUnderTheTemporaryNameIsNotWrittenThrough) {
  std::string path = dir.Write("Camdrop.ini", "Demux 1\r\n");
  std::string victim = dir.Write("victim", "the user's own file");
  std::error_code error;
  // The link takes the temporary file's name before the save: opening that name for writing in the
  // ordinary way would follow it and overwrite the victim.
  std::filesystem::create_symlink(victim, path + ".new", error);
  if (error) GTEST_SKIP() << "no symbolic links here";
  options.demux = 0;
  EXPECT_TRUE(SaveSettingsTo(path, options));
  EXPECT_EQ(ReadFile(victim), "the user's own file");
  // Had the save renamed the link into place, the settings file would now be a link to the victim.
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_NE(ReadFile(path).find("Demux 0\r\n"), std::string::npos);
}

TEST_F(Settings, SaveIntoMissingFolderCreatesIt) {
  // The test does not create "config"; the save has to make the folder before it can put its
  // temporary file there.
  std::string path = dir.Path("config/Camdrop.ini");
  ASSERT_TRUE(SaveSettingsTo(path, options));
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
  // The variable belongs to the whole process, so its old value is kept for the end of the test,
  // with an empty optional if there was none.
  auto saved = platform::GetEnv(variable);
  test::TempDir dir;
  Options options;
  ASSERT_TRUE(platform::SetEnv(variable, dir.path().c_str()));
  options.demux = 1;
  EXPECT_TRUE(SaveSettings(options));
  // On both platforms the file lies directly in the folder that the variable names.
  EXPECT_TRUE(platform::FileExists(platform::JoinPath(dir.path(), "Camdrop.ini")));
  // Set back to 0 so that the 1 can come only from the file just saved.
  options.demux = 0;
  EXPECT_TRUE(LoadSettings(options));
  EXPECT_EQ(options.demux, 1);

  // With 2100 characters added, no path can be formed, and loading and saving must both report
  // failure.
  std::string tooLong = dir.path() + std::string(2100, 'p');
  ASSERT_TRUE(platform::SetEnv(variable, tooLong.c_str()));
  EXPECT_FALSE(platform::SettingsFilePath().has_value());
  EXPECT_FALSE(LoadSettings(options));
  EXPECT_FALSE(SaveSettings(options));

  // Put back for the tests that run later in this process, which would otherwise look for their
  // settings under the overlong path.
  platform::SetEnv(variable, saved ? saved->c_str() : nullptr);
}

}  // namespace
}  // namespace camdrop
