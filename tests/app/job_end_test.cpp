// How a job ended, as the summary says it and as the window is told it: each end has its
// kind, each box the window shows carries the kind that goes with its caption, and a
// refusal's box is its sentence and its advice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/job_texts.h"
#include "platform/file_create.h"
#include "support/window_job_fixture.h"

namespace camdrop {
namespace {

using JobEndTest = test::WindowJobTest;

TEST_F(JobEndTest, EachEndHasItsKindAndTheWindowGetsTheKindOfItsBox) {
  struct Case {
    const char* note;
    bool vanish, exists, cancel, noDestination;
    JobEnd end;
    std::vector<std::string> captions;
    std::vector<MessageKind> kinds;
  } cases[] = {
      {"every file copied",
       false,
       false,
       false,
       false,
       JobEnd::Done,
       {"Success"},
       {MessageKind::JobDone}},
      {"a file gone from the card",
       true,
       false,
       false,
       false,
       JobEnd::Incomplete,
       {"Copy Incomplete"},
       {MessageKind::JobIncomplete}},
      {"No to the overwrite question", false, true, false, false, JobEnd::Declined, {}, {}},
      {"cancelled", false, false, true, false, JobEnd::Cancelled, {}, {}},
      {"no destination",
       false,
       false,
       false,
       true,
       JobEnd::Refused,
       {"Destination Folder"},
       {MessageKind::JobRefused}},
  };
  for (const Case& c : cases) {
    test::RecordingWindow fresh;
    options = CopyOptions{};
    options.destination = c.noDestination ? std::string() : destination;
    catalogue.entries.clear();
    platform::RemoveIfPresent(Dest("PIC_100_001.JPG"));
    AddStill("100JVC", "PIC_0001.JPG", "still");
    if (c.vanish) platform::RemoveIfPresent(catalogue.entries[0].sourcePath);
    if (c.exists) temp.Write("dest/PIC_100_001.JPG", "an earlier copy");
    flags.cancelRequested = c.cancel ? 1 : 0;
    const CopyJobSummary summary = test::CopyWorkerIn(fresh, catalogue, options, flags);
    flags.cancelRequested = 0;

    EXPECT_EQ(summary.end, c.end) << c.note;
    std::vector<std::string> captions;
    for (const auto& [caption, text] : fresh.Messages()) captions.push_back(caption);
    EXPECT_EQ(captions, c.captions) << c.note;
    EXPECT_EQ(fresh.MessageKinds(), c.kinds) << c.note;
  }
}

TEST(RefusalTextTest, TheBoxIsTheSentenceAndTheAdviceOfEveryRefusal) {
  using Kind = Refusal::Kind;
  for (Kind kind : {Kind::NothingToCopy, Kind::NothingChecked, Kind::NoDestination,
                    Kind::DestinationMissing, Kind::NotEnoughSpace, Kind::DestinationOnCard,
                    Kind::DestinationBusy, Kind::BadFolderPattern}) {
    // With BadFolderPattern the folder is the pattern: an absolute one here.
    const Refusal refusal(kind, "/media/photos", 2048, 1024);
    const RefusalWords words = RefusalText(refusal);
    const BoxText box = RefusalBox(refusal);
    SCOPED_TRACE(words.sentence);
    EXPECT_FALSE(words.sentence.empty());
    EXPECT_FALSE(words.advice.empty());
    // Neither part breaks a line of its own: the console puts them on one.
    EXPECT_EQ(words.sentence.find('\n'), std::string::npos);
    EXPECT_EQ(words.advice.find('\n'), std::string::npos);
    EXPECT_EQ(box.caption, words.caption);
    EXPECT_EQ(box.text, words.sentence + "\r\n\r\n" + words.advice);
    EXPECT_EQ(box.kind, MessageKind::JobRefused);
  }
}

}  // namespace
}  // namespace camdrop
