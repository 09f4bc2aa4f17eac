// The cards' eject at a job's end, through a fake eject: asked for only when every chosen
// entry ended Done, for each card they came from, and told in the job's summary.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/file_create.h"
#include "support/copy_job_fixture.h"

namespace camdrop {
namespace {

using test::CopyJobTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Strings = std::vector<std::string>;

constexpr const char* kStill = "\xFF\xD8\xFF\xE0 a still \xFF\xD9";

class CardEjectTest : public CopyJobTest {
 protected:
  CardEjectTest() { options.ejectCard = Eject(); }

  // The fake eject: notes the card and answers ejectAnswer.
  std::function<std::string(const std::string&)> Eject() {
    return [this](const std::string& root) {
      ejected.push_back(root);
      return ejectAnswer;
    };
  }

  Strings ejected;
  std::string ejectAnswer;  // what the fake eject says: empty, the card can be removed
};

TEST_F(CardEjectTest, AJobWhereEveryEntryIsDoneEjectsTheCardAndSaysSo) {
  struct Case {
    const char* note;
    const char* answer;
  } cases[] = {
      {"ejected", ""},
      {"still in use", "the card is still in use"},
  };
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  AddVideo("PRG001", "MOV001.MOD");
  for (const Case& c : cases) {
    options.ejectWhenDone = true;
    ejected.clear();
    ejectAnswer = c.answer;
    events.QueueAnswers({true});  // the second job replaces the first one's copies
    CopyJobSummary summary = RunJob();
    EXPECT_THAT(ejected, ElementsAre(card)) << c.note;
    EXPECT_TRUE(summary.ejectTried) << c.note;
    EXPECT_EQ(summary.ejectFailure, c.answer) << c.note;
    EXPECT_EQ(summary.failed, 0) << c.note;
    EXPECT_EQ(summary.done, 2) << c.note;
    // The copies are whole whatever became of the card.
    EXPECT_EQ(test::ReadFile(Dest("PIC_100_001.JPG")), kStill) << c.note;
  }
}

TEST_F(CardEjectTest, NoEjectWithoutTheSettingOrAfterAFailedCancelledOrDeclinedJob) {
  struct Case {
    const char* note;
    int setting;
    bool failOne, cancel, decline;
  } cases[] = {
      {"setting off", 0, false, false, false},
      {"an entry failed", 1, true, false, false},
      {"cancelled", 1, false, true, false},
      {"declined", 1, false, false, true},
  };
  for (const Case& c : cases) {
    options = CopyOptions{};
    options.destination = destination;
    options.ejectCard = Eject();
    options.ejectWhenDone = c.setting != 0;
    catalogue.entries.clear();
    ejected.clear();
    platform::RemoveIfPresent(Dest("PIC_100_001.JPG"));
    AddStill("100JVC", "PIC_0001.JPG", kStill);
    if (c.failOne) {
      // Listed by the scan, gone from the card by the time the job reads it.
      FileEntry& gone = AddStill("100JVC", "PIC_0002.JPG", kStill);
      platform::RemoveIfPresent(gone.sourcePath);
    }
    if (c.decline) temp.Write("dest/PIC_100_001.JPG", "an earlier copy");
    flags.cancelRequested = c.cancel ? 1 : 0;
    CopyJobSummary summary = RunJob();
    flags.cancelRequested = 0;
    EXPECT_EQ(summary.failed > 0, c.failOne) << c.note;
    EXPECT_EQ(summary.end == JobEnd::Cancelled, c.cancel) << c.note;
    EXPECT_EQ(summary.end == JobEnd::Declined, c.decline) << c.note;
    EXPECT_THAT(ejected, IsEmpty()) << c.note;
    EXPECT_FALSE(summary.ejectTried) << c.note;
    EXPECT_EQ(summary.ejectFailure, "") << c.note;
  }
}

TEST_F(CardEjectTest, EntriesLeftOutDoNotStopItAndEachCardOfTheJobIsEjected) {
  options.ejectWhenDone = true;
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  // Not chosen, and it could not be copied: the job is about the chosen entries only.
  FileEntry& left = AddStill("100JVC", "PIC_0002.JPG", kStill);
  left.chosen = false;
  platform::RemoveIfPresent(left.sourcePath);
  // A second card, of which one file is chosen; a third that the job takes nothing from.
  const std::string second = temp.Path("second");
  const std::string third = temp.Path("third");
  FileEntry other;
  other.sourcePath = temp.Write("second/DCIM/101JVC/PIC_0003.JPG", kStill);
  other.folderName = "101JVC";
  other.fileName = "PIC_0003.JPG";
  other.isImage = true;
  catalogue.entries.push_back(other);
  catalogue.cardRoots = {card, second, third};
  ejectAnswer = "";
  CopyJobSummary summary = RunJob();
  EXPECT_EQ(summary.done, 2);
  EXPECT_THAT(ejected, ElementsAre(card, second));
  EXPECT_TRUE(summary.ejectTried);
  EXPECT_EQ(summary.ejectFailure, "");
}

}  // namespace
}  // namespace camdrop
