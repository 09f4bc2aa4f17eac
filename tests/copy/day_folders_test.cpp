// The copy job with a folder pattern, on real files: each copy in the folder of its day,
// names and the overwrite question per folder, the offload record and Already Copied by
// the copy's own folder, and day folders that can't be made.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/failure_reason.h"
#include "copy/already_copied.h"
#include "copy/offload_record.h"
#include "platform/file_times.h"
#include "platform/full_path.h"
#include "platform/paths.h"
#include "support/copy_job_fixture.h"
#include "support/file_time_of.h"

namespace camdrop {
namespace {

namespace fs = std::filesystem;
using test::FileTimeOf;
using test::ReadFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Strings = std::vector<std::string>;

constexpr const char* kStill = "\xFF\xD8\xFF\xE0 a still \xFF\xD9";

// Noon UTC: the same local day in every zone within eleven hours of UTC.
std::uint64_t Noon(int day) { return FileTimeOf(2006, 9, day, 12, 0, 0); }

class DayFoldersTest : public test::CopyJobTest {
 protected:
  DayFoldersTest() {
    options.folderPattern = "%Y-%m-%d";
    options.offloadRecord = temp.Path("data/offloads.jsonl");
  }

  // A still recorded at `time`; `source` names its file on the card, `folder`/`file` the
  // camcorder's numbers that name its copy.
  void AddStillAt(const std::string& source, std::uint64_t time,
                  const std::string& file = "PIC_0001.JPG") {
    FileEntry& entry = AddStill("100JVC", source, kStill + source);
    entry.fileName = file;
    ASSERT_TRUE(platform::WriteTimes(entry.sourcePath, {time, time, time}));
  }

  std::string In(const std::string& day, const std::string& name) const {
    return Dest(day + platform::kPathSeparator + name);
  }

  void ExpectTheDayInTheWayFails(const std::string& elsewhere);

  // Every file below the destination, as "folder/name", in order.
  Strings Tree() const {
    Strings files;
    for (const auto& item : fs::recursive_directory_iterator(destination)) {
      if (!item.is_directory()) {
        files.push_back(fs::relative(item.path(), destination).generic_string());
      }
    }
    std::sort(files.begin(), files.end());
    return files;
  }
};

TEST_F(DayFoldersTest, EachCopyGoesIntoTheFolderOfItsDayWithNamesUniqueInEachFolder) {
  AddStillAt("PIC_0001.JPG", Noon(1));
  AddStillAt("PIC_0002.JPG", Noon(1));  // the same name in the same day: "_2"
  AddStillAt("PIC_0003.JPG", Noon(2));  // the same name in another day: as it is
  const CopyJobSummary summary = RunJob();
  EXPECT_EQ(summary.done, 3);
  EXPECT_EQ(summary.end, JobEnd::Done);
  EXPECT_THAT(Tree(), ElementsAre("2006-09-01/PIC_100_001.JPG", "2006-09-01/PIC_100_001_2.JPG",
                                  "2006-09-02/PIC_100_001.JPG"));
  EXPECT_EQ(ReadFile(In("2006-09-01", "PIC_100_001_2.JPG")), std::string(kStill) + "PIC_0002.JPG");
  EXPECT_EQ(ReadFile(In("2006-09-02", "PIC_100_001.JPG")), std::string(kStill) + "PIC_0003.JPG");
  EXPECT_EQ(events.Questions(), 0);

  // The record names each copy in its own folder.
  const std::vector<OffloadEntry> lines = ReadOffloadRecord(options.offloadRecord);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].destination, platform::FullPath(Dest("2006-09-02")));
  EXPECT_EQ(lines[2].name, "PIC_100_001.JPG");
}

TEST_F(DayFoldersTest, ARerunFindsEveryCopyInItsDayFolderAndKeepsItsName) {
  AddStillAt("PIC_0001.JPG", Noon(1));
  AddStillAt("PIC_0002.JPG", Noon(1));
  AddStillAt("PIC_0003.JPG", Noon(2));
  ASSERT_EQ(RunJob().done, 3);
  const Strings first = Tree();

  EXPECT_THAT(AlreadyCopiedFrom(catalogue, options.offloadRecord, options),
              ElementsAre(true, true, true));
  // In the flat folder there are none, nor with another pattern.
  CopyOptions flat = options;
  flat.folderPattern.clear();
  EXPECT_THAT(AlreadyCopiedFrom(catalogue, options.offloadRecord, flat),
              ElementsAre(false, false, false));
  CopyOptions months = options;
  months.folderPattern = "%Y/%m";
  EXPECT_THAT(AlreadyCopiedFrom(catalogue, options.offloadRecord, months),
              ElementsAre(false, false, false));

  // The names a rerun gives are the copies' own: no "_3" beside "_2".
  FileCatalogue again = catalogue;
  NameCopiesBesideRecord(again, options, options.offloadRecord);
  EXPECT_EQ(again.entries[0].destName, "PIC_100_001.JPG");
  EXPECT_EQ(again.entries[1].destName, "PIC_100_001_2.JPG");
  EXPECT_EQ(again.entries[2].destName, "PIC_100_001.JPG");
  EXPECT_EQ(again.entries[2].destFolder, Dest("2006-09-02"));

  // A rerun asks before it replaces them, and with Yes leaves the same files.
  events.QueueAnswers({true});
  const CopyJobSummary summary = RunJob();
  EXPECT_EQ(summary.done, 3);
  EXPECT_EQ(events.Questions(), 1);
  EXPECT_EQ(Tree(), first);
}

TEST_F(DayFoldersTest, TheOverwriteQuestionConcernsTheDayFolder) {
  AddStillAt("PIC_0001.JPG", Noon(1));
  // A file of the copy's name in the destination itself is no concern of the day folders.
  temp.Write("dest/PIC_100_001.JPG", "flat");
  ASSERT_EQ(RunJob().done, 1);
  EXPECT_EQ(events.Questions(), 0);
  EXPECT_EQ(ReadFile(Dest("PIC_100_001.JPG")), "flat");

  // One there, not in the record: asked, and No writes nothing.
  options.offloadRecord.clear();
  temp.Write("dest/2006-09-01/PIC_100_001.JPG", "mine");
  events.QueueAnswers({false});
  EXPECT_EQ(RunJob().end, JobEnd::Declined);
  EXPECT_EQ(events.Questions(), 1);
  EXPECT_EQ(ReadFile(In("2006-09-01", "PIC_100_001.JPG")), "mine");
}

// A second card whose file meets the first card's copy in one day folder: Keep Both numbers
// it within that folder only, records it there, and a rerun finds both copies by their names.
TEST_F(DayFoldersTest, KeepBothNumbersTheTakenNameInItsDayFolderOnly) {
  AddStillAt("PIC_0001.JPG", Noon(1));
  ASSERT_EQ(RunJob().done, 1);

  // Another card, formatted since: the same camcorder numbers, the same day and the next one.
  catalogue.entries.clear();
  AddStillAt("PIC_0009.JPG", Noon(1));
  AddStillAt("PIC_0010.JPG", Noon(2));
  options.offloadRecord.clear();  // nothing tells the first card's copy from this card's file
  events.QueueOverwriteAnswers({OverwriteAnswer::KeepBoth});
  const CopyJobSummary summary = RunJob();
  EXPECT_EQ(summary.done, 2);
  EXPECT_EQ(events.Questions(), 1);
  EXPECT_THAT(Tree(), ElementsAre("2006-09-01/PIC_100_001.JPG", "2006-09-01/PIC_100_001_2.JPG",
                                  "2006-09-02/PIC_100_001.JPG"));
  EXPECT_EQ(ReadFile(In("2006-09-01", "PIC_100_001.JPG")), std::string(kStill) + "PIC_0001.JPG");
  EXPECT_EQ(ReadFile(In("2006-09-01", "PIC_100_001_2.JPG")), std::string(kStill) + "PIC_0009.JPG");
  EXPECT_EQ(ReadFile(In("2006-09-02", "PIC_100_001.JPG")), std::string(kStill) + "PIC_0010.JPG");
}

TEST_F(DayFoldersTest, AKeepBothCopyIsAlreadyCopiedOnARerunUnderItsOwnName) {
  AddStillAt("PIC_0001.JPG", Noon(1));
  ASSERT_EQ(RunJob().done, 1);
  catalogue.entries.clear();
  AddStillAt("PIC_0009.JPG", Noon(1));
  // The first card's copy is not this card file's: Keep Both, and the record names the copy.
  temp.Write("dest/2006-09-01/PIC_100_001.JPG", "another card's copy");
  events.QueueOverwriteAnswers({OverwriteAnswer::KeepBoth});
  ASSERT_EQ(RunJob().done, 1);
  const std::vector<OffloadEntry> lines = ReadOffloadRecord(options.offloadRecord);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].destination, platform::FullPath(Dest("2006-09-01")));
  EXPECT_EQ(lines[1].name, "PIC_100_001_2.JPG");

  EXPECT_THAT(AlreadyCopiedFrom(catalogue, options.offloadRecord, options), ElementsAre(true));
  FileCatalogue again = catalogue;
  NameCopiesBesideRecord(again, options, options.offloadRecord);
  EXPECT_EQ(again.entries[0].destName, "PIC_100_001_2.JPG");
  EXPECT_EQ(again.entries[0].destFolder, Dest("2006-09-01"));
}

// A file, or a link to another folder, holds the day folder's name: the entries of that
// day fail with the reason, the others are Done, and nothing is written through the link.
void DayFoldersTest::ExpectTheDayInTheWayFails(const std::string& elsewhere) {
  AddStillAt("PIC_0001.JPG", Noon(1));
  AddStillAt("PIC_0003.JPG", Noon(2));
  const CopyJobSummary summary = RunJob();
  EXPECT_EQ(summary.done, 1);
  EXPECT_EQ(summary.failed, 1);
  EXPECT_EQ(summary.end, JobEnd::Incomplete);
  EXPECT_THAT(events.EventsStartingWith("EntryFinished 0"),
              ElementsAre(std::string("EntryFinished 0 Failed ") + reason::kNoFolder));
  EXPECT_THAT(events.EventsStartingWith("EntryFinished 1"), ElementsAre("EntryFinished 1 Done"));
  if (!elsewhere.empty()) {
    EXPECT_TRUE(fs::is_empty(elsewhere));
  }
  EXPECT_TRUE(fs::exists(In("2006-09-02", "PIC_100_001.JPG")));
  // Only the Done entry is remembered.
  const std::vector<OffloadEntry> lines = ReadOffloadRecord(options.offloadRecord);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].card, "DCIM/100JVC/PIC_0003.JPG");
}

TEST_F(DayFoldersTest, AFileInPlaceOfTheDayFolderFailsItsEntriesAndNothingElse) {
  temp.Write("dest/2006-09-01", "not a folder");
  ExpectTheDayInTheWayFails({});
  EXPECT_EQ(ReadFile(Dest("2006-09-01")), "not a folder");
}

TEST_F(DayFoldersTest, ALinkInPlaceOfTheDayFolderIsNeverWrittenThrough) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need privileges on Windows";
#endif
  const std::string elsewhere = temp.Path("elsewhere");
  fs::create_directories(elsewhere);
  fs::create_directory_symlink(elsewhere, Dest("2006-09-01"));
  ExpectTheDayInTheWayFails(elsewhere);
}

TEST_F(DayFoldersTest, APatternThatLeavesTheDestinationIsRefusedBeforeAnythingIsWritten) {
  AddStillAt("PIC_0001.JPG", Noon(1));
  const char* const patterns[] = {"../up", "/up", "C:up", "up//%Y", "%A"};
  for (const char* pattern : patterns) {
    SCOPED_TRACE(pattern);
    options.folderPattern = pattern;
    EXPECT_EQ(RunJob().end, JobEnd::Refused);
  }
  EXPECT_EQ(events.EventsStartingWith("JobRefused BadFolderPattern").size(), std::size(patterns));
  EXPECT_EQ(events.Events().size(), std::size(patterns));
  EXPECT_TRUE(fs::is_empty(destination));
  EXPECT_FALSE(fs::exists(temp.Path("up")));
  EXPECT_FALSE(fs::exists(options.offloadRecord));
}

}  // namespace
}  // namespace camdrop
