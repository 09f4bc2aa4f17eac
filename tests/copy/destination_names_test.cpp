#include "copy/destination_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "copy/copy_options.h"
#include "copy/file_times.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/file_times.h"
#include "platform/local_time.h"
#include "platform/paths.h"
#include "support/file_time_of.h"
#include "scan/camcorder_scan.h"
#include "scan/scan_tree.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using test::FileTimeOf;

class DestinationNames : public ::testing::Test {
 protected:
  // Without a sourcePath the entry gets a made-up relative path, which is enough for names built
  // from numbers. Tests of time-based names pass a real path, since the time is read from that
  // file.
  static FileEntry Entry(bool isImage, const std::string& folder, const std::string& file,
                         const std::string& sourcePath = "") {
    FileEntry entry;
    entry.isImage = isImage;
    entry.folderName = folder;
    entry.fileName = file;
    entry.sourcePath = sourcePath.empty() ? folder + "/" + file : sourcePath;
    return entry;
  }

  std::string NameOf(const FileEntry& entry) const {
    FileCatalogue catalogue{{entry}};
    AssignDestinationNames(catalogue, options);
    return catalogue.entries[0].destName;
  }

  CopyOptions options;
};

TEST_F(DestinationNames, FromTheCamcordersNumbers) {
  struct Case {
    bool isImage;
    const char* folder;
    const char* file;
    int changeExtension;
    const char* expected;
  };
  const Case cases[] = {
      {false, "PRG001", "MOV001.MOD", 0, "MOV001001.MOD"},
      {false, "PRG001", "MOV001.MOD", 1, "MOV001001.MPG"},
      {false, "PRG00A", "MOV00F.MOD", 0, "MOV010015.MOD"},  // hexadecimal in, decimal out
      {false, "PRG3E8", "MOVFFF.MOD", 0, "MOV10004095.MOD"},
      {true, "100JVC", "PIC_0005.JPG", 1, "PIC_100_005.JPG"},     // stills stay JPG
      {true, "100JVCGR", "PIC_1000.JPG", 0, "PIC_100_1000.JPG"},  // no cut to three digits
      {true, "1000JVC", "PIC_12345.JPG", 0, "PIC_1000_12345.JPG"},
      // Numbers that can't be read count as 0, whatever came before.
      {true, "JVC_X", "IMG_0001.JPG", 0, "PIC_000_000.JPG"},
      // Lowercase, as some mounts show the card's names: the same numbers.
      {false, "prg001", "mov001.mod", 0, "MOV001001.MOD"},
      {false, "prg00a", "mov00f.mod", 0, "MOV010015.MOD"},
      {false, "Prg00B", "mOv0aB.mod", 1, "MOV011171.MPG"},
      {true, "100jvc", "pic_0005.jpg", 0, "PIC_100_005.JPG"},
      {false, "PRG0x1F", "MOV0x1f.MOD", 0, "MOV031031.MOD"},  // strtol's "0x" in base 16
      {false, "PRGZZZ", "MOV.MOD", 0, "MOV000000.MOD"},
      {true, "100JVC", "PIC_99999999999999999999.JPG", 0, "PIC_100_2147483647.JPG"},
  };
  for (const Case& c : cases) {
    options.changeFileExtension = c.changeExtension != 0;
    EXPECT_EQ(NameOf(Entry(c.isImage, c.folder, c.file)), c.expected) << c.folder << "/" << c.file;
  }
}

TEST_F(DestinationNames, LowercaseNamesOnACardGetTheirNumbers) {
  test::TempDir dir;
  dir.Write("card/SD_VIDEO/prg001/mov00a.mod", "");
  dir.Write("card/SD_VIDEO/PRG002/mov001.MOD", "");
  dir.Write("card/DCIM/100jvcgr/pic_0005.jpg", "");
  FileCatalogue catalogue;
  ScanCamcorder(catalogue, {{}, {dir.Path("card")}});
  AssignDestinationNames(catalogue, options);
  std::vector<std::string> names;
  for (const FileEntry& entry : catalogue.entries) names.push_back(entry.destName);
  std::sort(names.begin(), names.end());  // the folders' order is the search's
  EXPECT_EQ(names, (std::vector<std::string>{"MOV001010.MPG", "MOV002001.MPG", "PIC_100_005.JPG"}));
}

// A card shown all in lower case (vfat's shortname=lower) gives the names an upper-case
// card gives, whichever rule names the copies.
TEST_F(DestinationNames, ALongNameIsWrittenWhole) {
  // Reading the number stops at the first x, which is no hexadecimal digit, leaving 001. In the
  // folder name, 3000 leading zeros before the 2 still give 2.
  const std::string file = "MOV001" + std::string(3000, 'x') + ".MOD";
  EXPECT_EQ(NameOf(Entry(false, "PRG" + std::string(3000, '0') + "2", file)), "MOV002001.MPG");
}

TEST_F(DestinationNames, DestinationLosesItsTrailingSeparators) {
  const std::string sep(1, platform::kPathSeparator);
  struct Case {
    std::string destination, expected;
  };
  const Case cases[] = {
      {"out" + sep + "copies", "out" + sep + "copies"},
      {"out" + sep + "copies" + sep, "out" + sep + "copies"},
      {"out" + sep + sep + sep, "out"},
      {sep, ""},  // a root: the copies go to "<separator><name>"
      {"", ""},   // empty stays empty
  };
  for (const Case& c : cases) {
    // In the form it has as it enters the options, which the copies' folder keeps.
    options.destination = NormalDestination(c.destination);
    FileCatalogue catalogue{
        {Entry(false, "PRG001", "MOV001.MOD"), Entry(true, "100JVC", "PIC_0001.JPG")}};
    AssignDestinationNames(catalogue, options);
    EXPECT_EQ(NormalDestination(c.destination), c.expected) << c.destination;
    EXPECT_EQ(catalogue.entries[0].destFolder, c.expected);
    EXPECT_EQ(catalogue.entries[1].destFolder, c.expected);
  }
}

// The time-based names need a zone one hour east of UTC without daylight saving time. Natively
// the test sets TZ itself; a Windows program takes its zone from the TZ that Wine was
// started with, which the ctest run of this test sets.
bool UseZoneOneHourEast() {
  // A POSIX TZ offset is what must be added to local time to reach UTC, so the -1 means one hour
  // east.
  if (!platform::kHasDriveLetters) platform::SetEnv("TZ", "<+01>-1");
  platform::CalendarTime local;
  // Midnight UTC must read as 1 o'clock in both January and July; a zone with daylight saving time
  // would fail one of the two.
  return platform::ToLocalCalendarTime(FileTimeOf(2006, 1, 1, 0, 0, 0), local) && local.hour == 1 &&
         platform::ToLocalCalendarTime(FileTimeOf(2006, 7, 1, 0, 0, 0), local) && local.hour == 1;
}

// Runs its tests in a zone one hour east of UTC and puts the old TZ back afterwards. TZ is saved
// before UseZoneOneHourEast overwrites it. A skip in SetUp leaves out the test body, but TearDown
// still runs, so the zone is restored then too.
class TimeNames : public DestinationNames {
 protected:
  void SetUp() override {
    DestinationNames::SetUp();
    savedTz_ = platform::GetEnv("TZ");
    if (!UseZoneOneHourEast()) GTEST_SKIP() << "the time zone is not one hour east of UTC";
  }
  void TearDown() override {
    // With no saved value nullptr is passed and not an empty string, since an empty TZ is not the
    // same as an unset one.
    if (!platform::kHasDriveLetters) platform::SetEnv("TZ", savedTz_ ? savedTz_->c_str() : nullptr);
    DestinationNames::TearDown();
  }
  std::optional<std::string> savedTz_;
};

TEST_F(TimeNames, FromTheCreationTimeInLocalTime) {
  EXPECT_EQ(TimeName("MOV", FileTimeOf(2006, 9, 1, 11, 0, 0), "MOD"), "MOV_20060901_120000.MOD");
  EXPECT_EQ(TimeName("PIC", FileTimeOf(2006, 9, 1, 11, 0, 0), "JPG"), "PIC_20060901_120000.JPG");
  // 23:30 UTC is 00:30 of the next day, across the end of a month and of a year.
  EXPECT_EQ(TimeName("MOV", FileTimeOf(2006, 9, 1, 23, 30, 0), "MPG"), "MOV_20060902_003000.MPG");
  EXPECT_EQ(TimeName("PIC", FileTimeOf(2006, 12, 31, 23, 30, 5), "JPG"), "PIC_20070101_003005.JPG");
}

TEST_F(TimeNames, ReadFromTheFilesWithEachRuleOnItsOwn) {
  test::TempDir dir;
  const std::uint64_t created = FileTimeOf(2006, 9, 1, 23, 30, 0);
  const std::string video = dir.Write("MOV001.MOD", "");
  const std::string still = dir.Write("PIC_0001.JPG", "");
  ASSERT_TRUE(platform::WriteTimes(video, {created, created, created}));
  ASSERT_TRUE(platform::WriteTimes(still, {created, created, created}));
  platform::FileTimes read;
  ASSERT_TRUE(ReadFileTimes(video, read));
  ASSERT_EQ(read.creation, created) << "creation time not carried";

  struct Case {
    int videoByTime, imageByTime, changeExtension;
    const char* video;
    const char* still;
  };
  const Case cases[] = {
      {1, 0, 0, "MOV_20060902_003000.MOD", "PIC_100_001.JPG"},
      {1, 0, 1, "MOV_20060902_003000.MPG", "PIC_100_001.JPG"},
      {0, 1, 1, "MOV001001.MPG", "PIC_20060902_003000.JPG"},
      {1, 1, 0, "MOV_20060902_003000.MOD", "PIC_20060902_003000.JPG"},
  };
  for (const Case& c : cases) {
    options.renameVideoUsingTime = c.videoByTime != 0;
    options.renameImageUsingTime = c.imageByTime != 0;
    options.changeFileExtension = c.changeExtension != 0;
    FileCatalogue catalogue{{Entry(false, "PRG001", "MOV001.MOD", video),
                             Entry(true, "100JVC", "PIC_0001.JPG", still)}};
    AssignDestinationNames(catalogue, options);
    EXPECT_EQ(catalogue.entries[0].destName, c.video);
    EXPECT_EQ(catalogue.entries[1].destName, c.still);
  }
}

TEST_F(DestinationNames, UnreadableTimesGiveTheNumberName) {
  options.renameVideoUsingTime = true;
  options.renameImageUsingTime = true;
  options.changeFileExtension = false;
  test::TempDir dir;
  FileCatalogue catalogue{{Entry(false, "PRG002", "MOV003.MOD", dir.Path("gone.MOD")),
                           Entry(true, "101JVC", "PIC_0004.JPG", dir.Path("gone.JPG"))}};
  AssignDestinationNames(catalogue, options);
  EXPECT_EQ(catalogue.entries[0].destName, "MOV002003.MOD");
  EXPECT_EQ(catalogue.entries[1].destName, "PIC_101_004.JPG");
}

// Two recordings either side of local midnight (one hour east of UTC: 22:59:59 and 23:00:00
// UTC), and one either side of the end of a month, each with the rules that name by time
// and by numbers.
TEST_F(TimeNames, EachCopyGoesIntoTheFolderOfItsLocalDay) {
  test::TempDir dir;
  struct File {
    const char* name;
    std::uint64_t created;
  };
  const File files[] = {{"MOV001.MOD", FileTimeOf(2006, 9, 1, 22, 59, 59)},
                        {"MOV002.MOD", FileTimeOf(2006, 9, 1, 23, 0, 0)},
                        {"MOV003.MOD", FileTimeOf(2006, 9, 30, 23, 30, 0)}};
  FileCatalogue catalogue;
  for (const File& file : files) {
    const std::string path = dir.Write(file.name, "");
    ASSERT_TRUE(platform::WriteTimes(path, {file.created, file.created, file.created}));
    catalogue.entries.push_back(Entry(false, "PRG001", file.name, path));
  }
  const std::string sep(1, platform::kPathSeparator);
  const std::string root = dir.Path("out");
  struct Case {
    const char* pattern;
    bool byTime;
    std::vector<std::string> folders;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"%Y-%m-%d",
       false,
       {root + sep + "2006-09-01", root + sep + "2006-09-02", root + sep + "2006-10-01"},
       {"MOV001001.MPG", "MOV001002.MPG", "MOV001003.MPG"}},
      {"%Y-%m-%d",
       true,
       {root + sep + "2006-09-01", root + sep + "2006-09-02", root + sep + "2006-10-01"},
       {"MOV_20060901_235959.MPG", "MOV_20060902_000000.MPG", "MOV_20061001_003000.MPG"}},
      {"%Y/%m",
       false,
       {root + sep + "2006" + sep + "09", root + sep + "2006" + sep + "09",
        root + sep + "2006" + sep + "10"},
       {"MOV001001.MPG", "MOV001002.MPG", "MOV001003.MPG"}},
      // No pattern: today's one flat folder.
      {"", false, {root, root, root}, {"MOV001001.MPG", "MOV001002.MPG", "MOV001003.MPG"}},
      // A pattern that would climb out names no folder (the job refuses it before).
      {"../%Y", false, {root, root, root}, {"MOV001001.MPG", "MOV001002.MPG", "MOV001003.MPG"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    options.destination = root;
    options.folderPattern = c.pattern;
    options.renameVideoUsingTime = c.byTime;
    AssignDestinationNames(catalogue, options);
    for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
      EXPECT_EQ(catalogue.entries[i].destFolder, c.folders[i]) << i;
      EXPECT_EQ(catalogue.entries[i].destName, c.names[i]) << i;
    }
  }
}

// No day can be told for a file whose times can't be read: it goes into the destination
// itself, under its number name.
TEST_F(DestinationNames, AFileWithoutATimeGoesIntoTheDestinationItself) {
  test::TempDir dir;
  options.destination = dir.Path("out");
  options.folderPattern = "%Y-%m-%d";
  FileCatalogue catalogue{{Entry(false, "PRG002", "MOV003.MOD", dir.Path("gone.MOD")),
                           Entry(true, "101JVC", "PIC_0004.JPG", dir.Path("gone.JPG"))}};
  AssignDestinationNames(catalogue, options);
  for (const FileEntry& entry : catalogue.entries) EXPECT_EQ(entry.destFolder, options.destination);
  EXPECT_EQ(catalogue.entries[0].destName, "MOV002003.MPG");
  EXPECT_EQ(catalogue.entries[1].destName, "PIC_101_004.JPG");
}

}  // namespace
}  // namespace camdrop
