// A job on the checked entries only: the others are neither written, asked about, counted
// nor shown as changed, and keep the names the list gives them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "copy/copy_worker.h"
#include "platform/files.h"
#include "support/copy_job_fixture.h"

namespace camdrop {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Strings = std::vector<std::string>;

using ChosenEntriesTest = test::CopyJobTest;

// The names directly inside a folder, sorted because a directory iterator gives them in no fixed
// order. Tests can then compare them with an exact list.
Strings Names(const std::string& folder) {
  Strings names;
  for (const auto& file : fs::directory_iterator(folder)) {
    names.push_back(file.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Entries left out still have their names, as the list shows them: a chosen entry never
// takes the name of one left out, which a later job may copy.
TEST_F(ChosenEntriesTest, EntriesLeftOutAreNotWrittenShownOrAskedAboutAndKeepTheirNames) {
  AddStill("100JVC", "PIC_0001.JPG", "first card");
  // The same numbers on a second card: its copy is PIC_100_001_2.JPG beside the first.
  FileEntry twin = catalogue.entries[0];
  twin.sourcePath = temp.Write("card2/DCIM/100JVC/PIC_0001.JPG", "second card");
  catalogue.entries.push_back(twin);
  AddStill("100JVC", "PIC_0002.JPG", "left out too");
  // A file of the name the third entry's copy would have: no question for an entry left out.
  temp.Write("dest/PIC_100_002.JPG", "the user's own");
  catalogue.entries[0].chosen = false;
  catalogue.entries[2].chosen = false;

  const CopyJobSummary summary = RunJob();

  EXPECT_EQ(events.Questions(), 0);
  EXPECT_EQ(summary.entries, 1);
  EXPECT_EQ(summary.done, 1);
  EXPECT_THAT(Names(destination), ElementsAre("PIC_100_001_2.JPG", "PIC_100_002.JPG"));
  EXPECT_EQ(ReadFile(Dest("PIC_100_001_2.JPG")), "second card");
  EXPECT_EQ(ReadFile(Dest("PIC_100_002.JPG")), "the user's own");
  EXPECT_THAT(events.Statuses(0), IsEmpty());
  EXPECT_THAT(events.Statuses(1), ElementsAre("Copying", "Verifying", "Done"));
  EXPECT_THAT(events.Statuses(2), IsEmpty());
  EXPECT_EQ(catalogue.entries[0].destName, "PIC_100_001.JPG");
  EXPECT_EQ(catalogue.entries[1].destName, "PIC_100_001_2.JPG");
  EXPECT_EQ(summary.failed, 0);
}

TEST_F(ChosenEntriesTest, CopyIncompleteCountsTheChosenEntries) {
  AddStill("100JVC", "PIC_0001.JPG", "a still");
  AddStill("100JVC", "PIC_0002.JPG", "gone before its copy");
  AddStill("100JVC", "PIC_0003.JPG", "left out");
  fs::remove(catalogue.entries[1].sourcePath);
  catalogue.entries[2].chosen = false;

  const CopyJobSummary summary = RunJob();

  EXPECT_EQ(summary.failed, 1);
  EXPECT_EQ(summary.done, 1);
  EXPECT_EQ(summary.entries, 2);
  EXPECT_THAT(events.Statuses(2), IsEmpty());
  EXPECT_FALSE(platform::FileExists(Dest("PIC_100_003.JPG")));
}

// Files are listed, none is checked: the refusal says so, not that the card holds none.
TEST_F(ChosenEntriesTest, NoEntryChosenIsNothingToCopy) {
  AddStill("100JVC", "PIC_0001.JPG", "a still");
  catalogue.entries[0].chosen = false;

  const CopyJobSummary summary = RunJob();

  EXPECT_EQ(summary.end, JobEnd::Refused);
  EXPECT_THAT(events.Events(), ElementsAre("JobRefused NothingChecked"));
  EXPECT_THAT(Names(destination), IsEmpty());
  EXPECT_THAT(events.Statuses(0), IsEmpty());
}

}  // namespace
}  // namespace camdrop
