/*
 * Runs whole copy jobs through the CopyJobTest fixture and checks what they tell, return and leave
 * on the disk. A test fills the catalogue, sets the options, queues answers to the overwrite
 * question and then calls RunJob. Hooks on a row's status or on the progress act in the middle of
 * a job, to set the cancel flag or to plant a file. Parametrised suites cover refusals, cancels,
 * damaged videos and earlier stream files. ReadableSize and BytesTheJobWrites are tested directly,
 * without a job.
 */
#include "copy/copy_worker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "common/failure_reason.h"
#include "copy/file_copy.h"
#include "copy/job_checks.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/folder_lock.h"
#include "support/copy_job_fixture.h"

#ifndef _WIN32
#include "support/address_space.h"
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace camdrop {
namespace {

using test::CopyJobTest;
using test::ReadFile;
using test::SampleVideo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Strings = std::vector<std::string>;

// The space after \xE0 matters: a hex escape takes in every hex digit that follows, so an 'a'
// right behind it would become part of the escape.
constexpr const char* kStill = "\xFF\xD8\xFF\xE0 a still \xFF\xD9";

// Byte 3 of every sequence header (00 00 01 B3) of a file.
std::vector<int> AspectBytes(const std::string& bytes) {
  std::vector<int> found;
  // The bound keeps i + 7, the byte read below, inside the file: a header cut off by the end is
  // not counted.
  for (std::size_t i = 0; i + 7 < bytes.size(); ++i) {
    // The length 4 is needed because the start code begins with NUL bytes; as a plain C string it
    // would be empty.
    if (bytes.compare(i, 4, std::string("\0\0\1\xB3", 4)) == 0) {
      // Four bytes of start code and three of picture size come first. The byte at 7 then holds
      // the aspect code in its high four bits and the frame rate code in its low four: 0x23 says
      // 4:3, 0x33 says 16:9 at the same rate.
      found.push_back(static_cast<unsigned char>(bytes[i + 7]));
    }
  }
  return found;
}

// A note as a test name: its letters and digits, each word capitalised.
std::string CaseName(const std::string& note) {
  // GoogleTest takes only letters, digits and underscores in these names, and they must differ
  // within a suite. "can't be repaired" becomes "CanTBeRepaired", so two notes that differ only in
  // punctuation or spaces would clash.
  std::string name;
  bool upper = true;
  for (char c : note) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      upper = true;
    } else {
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    }
  }
  return name;
}

// The events that change an entry: none, for a job that was refused or declined.
Strings EntryEvents(const test::RecordingEvents& events) {
  // Starts come first and finishes after them, not in the order they happened, so the result
  // serves to show that there were none, not to check a sequence.
  Strings found = events.EventsStartingWith("StepStarted");
  for (const std::string& line : events.EventsStartingWith("EntryFinished")) found.push_back(line);
  return found;
}

using CopyWorkerTest = CopyJobTest;

// One job takes a still, a plain video and a video marked for repair, so that the three step lists
// can be compared under the same options. "Verifying" comes twice for a video with Demux on: once
// for the copy, once for the stream files.
TEST_F(CopyWorkerTest, StatusesFollowTheStepsOfEachKind) {
  options.demux = true;
  AddStill("100JVC", "PIC_0005.JPG", kStill);
  AddVideo("PRG001", "MOV001.MOD");
  AddVideo("PRG001", "MOV002.MOD", {}, /*needsAspectFix=*/true);

  CopyJobSummary summary = RunJob();

  EXPECT_THAT(events.Statuses(0), ElementsAre("Copying", "Verifying", "Done"));
  EXPECT_THAT(events.Statuses(1),
              ElementsAre("Copying", "Verifying", "Demultiplexing", "Verifying", "Done"));
  EXPECT_THAT(events.Statuses(2), ElementsAre("Copying", "FixingAspectRatio", "Verifying",
                                              "Demultiplexing", "Verifying", "Done"));
  EXPECT_EQ(summary.failed, 0);
  EXPECT_EQ(ReadFile(Dest("PIC_100_005.JPG")), kStill);
  // The repair runs on the copy before demultiplexing, so the video stream carries it too.
  EXPECT_THAT(AspectBytes(ReadFile(Dest("MOV001002.MPG"))), ElementsAre(0x33, 0x33));
  // Two values, one for each sequence header of the sample: a repair that stopped after the first
  // would leave 0x33, 0x23.
  EXPECT_THAT(AspectBytes(ReadFile(Dest("MOV001002.m2v"))), ElementsAre(0x33, 0x33));
  EXPECT_THAT(AspectBytes(ReadFile(Dest("MOV001001.m2v"))), ElementsAre(0x23, 0x23));
  EXPECT_FALSE(ReadFile(Dest("MOV001001.ac3")).empty());
  EXPECT_EQ(ReadFile(catalogue.entries[2].sourcePath), SampleVideo()) << "the card is changed";
  EXPECT_EQ(summary.done, 3);
  EXPECT_EQ(summary.end, JobEnd::Done);
  EXPECT_EQ(events.Events().front(), "JobStarted");
  EXPECT_EQ(events.Events().back(), "JobEnded");
  EXPECT_EQ(events.Summaries().size(), 1u);
  // The flag must be back at 0 when RunJob returns; the refused, declined and cancelled jobs below
  // are held to the same.
  EXPECT_EQ(flags.copyInProgress, 0);
}

TEST_F(CopyWorkerTest, StillsNeverGetTheVideoSteps) {
  options.demux = true;
  options.demuxKeepOriginal = false;
  // The still is marked for repair while Demux is on and the original is to be dropped. If a video
  // step ran on it, the status list would show it, and dropping the original could take away the
  // only copy.
  AddStill("100JVC", "PIC_0001.JPG", kStill).needsAspectFix = true;
  RunJob();
  EXPECT_THAT(events.Statuses(0), ElementsAre("Copying", "Verifying", "Done"));
  EXPECT_EQ(ReadFile(Dest("PIC_100_001.JPG")), kStill);
}

// With the original dropped, the two stream files are all that remains of the video, so both must
// be there once the .MPG is gone.
TEST_F(CopyWorkerTest, DemuxWithoutKeepingTheOriginalLeavesOnlyTheStreams) {
  options.demux = true;
  options.demuxKeepOriginal = false;
  AddVideo("PRG001", "MOV001.MOD");
  RunJob();
  EXPECT_FALSE(platform::FileExists(Dest("MOV001001.MPG")));
  EXPECT_TRUE(platform::FileExists(Dest("MOV001001.m2v")));
  EXPECT_TRUE(platform::FileExists(Dest("MOV001001.ac3")));
}

TEST_F(CopyWorkerTest, PreserveTimeGivesTheCopyTheCardFilesTimes) {
  AddVideo("PRG001", "MOV001.MOD");
  namespace fs = std::filesystem;
  // Whole seconds: the copy's times pass through 100 ns units.
  auto stamp = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now()) -
               std::chrono::hours(24 * 400);
  // Set after AddVideo has written the file and before the job reads it. The time lies 400 days
  // back, so a copy that merely kept the moment of its writing could not pass.
  fs::last_write_time(catalogue.entries[0].sourcePath, stamp);
  RunJob();
  EXPECT_EQ(fs::last_write_time(Dest("MOV001001.MPG")),
            fs::last_write_time(catalogue.entries[0].sourcePath));
}

TEST_F(CopyWorkerTest, PreserveTimeGivesTheStreamFilesTheCardFilesTimes) {
  options.demux = true;
  AddVideo("PRG001", "MOV001.MOD");
  namespace fs = std::filesystem;
  auto stamp = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now()) -
               std::chrono::hours(24 * 400);
  fs::last_write_time(catalogue.entries[0].sourcePath, stamp);
  RunJob();
  // The stream files are written by the demultiplexer and not copied from the card, so their times
  // have to be set separately from those of the .MPG.
  for (const char* name : {"MOV001001.MPG", "MOV001001.m2v", "MOV001001.ac3"}) {
    EXPECT_EQ(fs::last_write_time(Dest(name)), stamp) << name;
  }
}

// The job holds its destination: a second job into the same folder is refused before it
// asks or writes anything.
TEST_F(CopyWorkerTest, ASecondJobIntoTheSameFolderIsRefused) {
  AddVideo("PRG001", "MOV001.MOD");
  // The test holds the lock itself, in the place of a first job that is still running.
  platform::FolderLock other;
  ASSERT_EQ(platform::LockFolder(destination, other), platform::LockResult::Held);

  CopyJobSummary summary = RunJob();
  platform::UnlockFolder(other);

  EXPECT_EQ(summary.end, JobEnd::Refused);
  EXPECT_THAT(events.Events(), ElementsAre("JobRefused DestinationBusy"));
  EXPECT_THAT(events.Statuses(0), IsEmpty());
  // Looked at after the unlock: neither the refused job nor the lock may leave a file behind.
  EXPECT_TRUE(std::filesystem::is_empty(destination));
  EXPECT_EQ(flags.copyInProgress.load(), 0);

  // Once the first job has ended, the folder is free again.
  EXPECT_EQ(RunJob().done, 1);
}

// A name that was free when the job asked is not taken from a file that another program
// put there during the job: the row fails and that file stays.
TEST_F(CopyWorkerTest, AFileThatAppearsUnderAFinalNameIsNotReplaced) {
  struct Case {
    const char* appears;
    bool afterTheCopy;  // while the stream files are read back, not the copy
  } cases[] = {{"MOV001001.MPG", false}, {"MOV001001.m2v", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.appears);
    std::filesystem::remove_all(destination);
    std::filesystem::create_directory(destination);
    catalogue.entries.clear();
    options.demux = true;
    AddVideo("PRG001", "MOV001.MOD");
    auto plant = [this, &c] { temp.Write("dest/" + std::string(c.appears), "another program's"); };
    if (c.afterTheCopy) {
      // "Verifying" is told twice in this job, first for the copy and then for the streams.
      // Setting the second hook only when "Demultiplexing" is told lets the first read-back pass,
      // so the file appears while the streams are being checked.
      events.OnStatus(0, "Demultiplexing",
                      [this, plant] { events.OnStatus(0, "Verifying", plant); });
    } else {
      // During the first read-back the copy does not have its final name yet, so the planted file
      // gets there before it.
      events.OnStatus(0, "Verifying", plant);
    }

    CopyJobSummary summary = RunJob();

    EXPECT_EQ(summary.failed, 1);
    ASSERT_EQ(summary.failures.size(), 1u);
    EXPECT_EQ(summary.failures[0].reason, reason::kAppeared);
    EXPECT_EQ(ReadFile(Dest(c.appears)), "another program's");
    // The failed row must also clear its temporaries away, whichever of the two names was taken.
    for (const auto& file : std::filesystem::directory_iterator(destination)) {
      EXPECT_NE(file.path().extension(), ".part") << file.path();
    }
  }
}

TEST_F(CopyWorkerTest, OneQuestionForThreeExistingCopiesAndYesOverwritesThemAll) {
  for (const char* name : {"PIC_100_001.JPG", "PIC_100_002.JPG", "PIC_100_003.JPG"}) {
    temp.Write(std::string("dest/") + name, "old");
  }
  AddStill("100JVC", "PIC_0001.JPG", "new 1");
  AddStill("100JVC", "PIC_0002.JPG", "new 2");
  AddStill("100JVC", "PIC_0003.JPG", "new 3");
  // One answer is queued for three existing files: it has to serve for the whole job.
  events.QueueAnswers({true});

  CopyJobSummary summary = RunJob();

  EXPECT_EQ(events.Questions(), 1);
  EXPECT_EQ(events.Events().at(1), "AskOverwrite") << "asked once the job holds its folder";
  EXPECT_EQ(ReadFile(Dest("PIC_100_001.JPG")), "new 1");
  EXPECT_EQ(ReadFile(Dest("PIC_100_003.JPG")), "new 3");
  EXPECT_EQ(summary.done, 3);
  EXPECT_EQ(summary.failed, 0);
}

// Only the second still meets an existing name, yet No stops the first one as well: the answer is
// for the job, not for a file.
TEST_F(CopyWorkerTest, NoCopiesNothingAndChangesNoRow) {
  std::filesystem::create_directory(Dest("PIC_100_002.JPG"));  // a folder counts as existing
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  AddStill("100JVC", "PIC_0002.JPG", kStill);
  events.QueueAnswers({false});

  CopyJobSummary summary = RunJob();

  EXPECT_EQ(summary.end, JobEnd::Declined);
  EXPECT_EQ(events.Questions(), 1);
  EXPECT_FALSE(platform::FileExists(Dest("PIC_100_001.JPG")));
  EXPECT_THAT(EntryEvents(events), IsEmpty());
  // A declined job has started and therefore ends with JobEnded, unlike a refused job, whose
  // refusal is its only event.
  EXPECT_THAT(events.Events(), ElementsAre("JobStarted", "AskOverwrite", "JobEnded"));
  EXPECT_EQ(summary.done + summary.failed, 0);
  EXPECT_EQ(flags.copyInProgress, 0);
}

// Checks made before anything is asked or written; each refuses the job, with the folder it
// names, and changes no row, no control and no folder.
struct RefusalCase {
  const char* note;
  bool emptyCatalogue;
  std::string destination;  // "<dest>" for the fixture's folder
  int demux;
  Refusal::Kind kind;

  // GoogleTest finds PrintTo through the type of its argument and shows the note in its messages;
  // without it the case would be printed as raw bytes.
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.note; }
};

class CopyWorkerRefusalTest : public CopyJobTest,
                              public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CopyWorkerRefusalTest, RefusesTheJobAndWritesNothing) {
  const RefusalCase& c = GetParam();
  options.demux = c.demux != 0;
  if (!c.emptyCatalogue) {
    AddStill("100JVC", "PIC_0001.JPG", kStill);
    AddVideo("PRG001", "MOV001.MOD");
  }
  if (c.destination != "<dest>") {
    // Three meanings share the one field: "<dest>" keeps the fixture's folder, an empty text means
    // none was chosen, and anything else is a path below the test's temporary folder.
    options.destination = c.destination.empty() ? std::string() : temp.Path(c.destination);
  }
  // This file has the name the video's copy would get, so a job that got as far as the overwrite
  // check would ask. It is also the destination in the case of a folder that is really a file, and
  // the one entry that is counted at the end.
  temp.Write("dest/MOV001001.MPG", "earlier");  // no question about it either

  CopyJobSummary summary = RunJob();

  EXPECT_EQ(summary.end, JobEnd::Refused);
  // Nothing follows the refusal: no question, no start that turns the controls off, no row.
  EXPECT_THAT(events.Events(), ElementsAre(std::string("JobRefused ") + test::RefusalName(c.kind)));
  ASSERT_EQ(events.Refusals().size(), 1u);
  if (c.kind == Refusal::Kind::DestinationMissing) {
    EXPECT_EQ(events.Refusals()[0].folder, options.destination);
  }
  EXPECT_EQ(summary.failed + summary.done, 0);
  EXPECT_EQ(flags.copyInProgress, 0);
  EXPECT_EQ(ReadFile(Dest("MOV001001.MPG")), "earlier");
  // The single entry is the planted file: a temporary or lock file left by the refused job would
  // raise the count.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(destination),
                          std::filesystem::directory_iterator()),
            1);
  if (!c.destination.empty() && c.destination != "<dest>") {
    EXPECT_FALSE(platform::IsFolder(options.destination)) << "the folder was created";
  }
}

// The second case lacks both files and a folder and still expects NothingToCopy, which fixes the
// order of the checks: the catalogue is looked at before the destination.
INSTANTIATE_TEST_SUITE_P(
    BeforeTheJob, CopyWorkerRefusalTest,
    ::testing::Values(
        RefusalCase{"no camcorder files", true, "<dest>", 0, Refusal::Kind::NothingToCopy},
        RefusalCase{"no camcorder files and no folder either", true, "", 0,
                    Refusal::Kind::NothingToCopy},
        RefusalCase{"no destination chosen", false, "", 1, Refusal::Kind::NoDestination},
        RefusalCase{"a destination that is not there", false, "not-there", 1,
                    Refusal::Kind::DestinationMissing},
        RefusalCase{"a destination that is a file", false, "dest/MOV001001.MPG", 0,
                    Refusal::Kind::DestinationMissing}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return CaseName(info.param.note); });

// Every file below `root` with its content, to show that nothing there changed.
std::map<std::string, std::string> TreeOf(const std::string& root) {
  // Folders are noted as "/", so a new empty folder shows up as well as a new, missing or changed
  // file. Times are not compared.
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    tree[entry.path().string()] = entry.is_regular_file() ? ReadFile(entry.path().string()) : "/";
  }
  return tree;
}

// Copies written onto the camcorder would go with the card, and the next scan would list
// those in its folders as recordings: a destination on a card is refused before the job.
TEST_F(CopyWorkerTest, ADestinationOnTheCardIsRefusedAndTheCardUnchanged) {
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  AddVideo("PRG001", "MOV001.MOD");
  // A vector and not an array, because the cases with links are added only where links can be made
  // without special rights.
  std::vector<std::pair<const char*, std::string>> cases = {
      {"the card's root", card},
      {"its video folder", temp.Path("card/SD_VIDEO/PRG001")},
      {"its stills folder", temp.Path("card/DCIM")},
  };
#ifndef _WIN32
  std::filesystem::create_directory_symlink(card, temp.Path("link-to-card"));
  std::filesystem::create_directory_symlink(temp.Path("card/SD_VIDEO/PRG001"),
                                            temp.Path("dest/link-to-prg"));
  cases.push_back({"a link to the card", temp.Path("link-to-card")});
  cases.push_back({"a link into the card", temp.Path("dest/link-to-prg")});
#endif
  // Taken once, before the first job, so a change made by an earlier case would fail the later
  // ones too.
  const auto before = TreeOf(card);
  Strings refusals;
  for (const auto& [note, folder] : cases) {
    options.destination = folder;
    CopyJobSummary summary = RunJob();
    EXPECT_EQ(summary.end, JobEnd::Refused) << note;
    // The recorder keeps the events of earlier jobs, so the expected list grows by one line a
    // round: after the third folder it holds three refusals and nothing else.
    refusals.push_back("JobRefused DestinationOnCard");
    EXPECT_EQ(events.Events(), refusals) << note;
    EXPECT_EQ(flags.copyInProgress, 0) << note;
    EXPECT_EQ(TreeOf(card), before) << note;
  }
  // A folder beside the card is no part of it.
  options.destination = destination;
  // The same catalogue now goes through, which shows that the destination alone caused the
  // refusals above.
  CopyJobSummary beside = RunJob();
  EXPECT_NE(beside.end, JobEnd::Refused);
  EXPECT_EQ(beside.done, 2);
  EXPECT_EQ(beside.failed, 0);
}

// The unit is chosen with the rounding in mind: 1024 * 1024 - 1 bytes are 1023.999 KB, which one
// decimal would show as "1024.0 KB", so the text moves on to "1.0 MB". Below 1024 the count is
// exact, and 1 has its own singular.
TEST(ReadableSize, OneDecimalInTheLargestUnitBelow1024) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0 bytes"},         {1, "1 byte"},          {1023, "1023 bytes"},
      {1024, "1.0 KB"},       {1536, "1.5 KB"},       {1024 * 1024 - 1, "1.0 MB"},
      {1288490189, "1.2 GB"}, {5ull << 40, "5.0 TB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(ReadableSize(bytes), text) << bytes;
}

// The entries are given no sizes here, so the figures must come from the files. Without Demux that
// is 1000 + 10 = 1010; with it the video counts twice and the still once, 2 * 1000 + 10 = 2010.
TEST(BytesTheJobWrites, CountsStreamFilesAsLargeAsTheirVideo) {
  test::TempDir dir;
  FileCatalogue catalogue;
  FileEntry video;
  video.sourcePath = dir.Write("MOV001.MOD", std::string(1000, 'v'));
  FileEntry still;
  still.sourcePath = dir.Write("PIC_0001.JPG", std::string(10, 's'));
  still.isImage = true;
  catalogue.entries = {video, still};
  EXPECT_EQ(BytesTheJobWrites(catalogue, false), 1010u);
  EXPECT_EQ(BytesTheJobWrites(catalogue, true), 2010u);
}

TEST_F(CopyWorkerTest, ASecondJobAsksAgain) {
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  EXPECT_NE(RunJob().end, JobEnd::Declined);
  EXPECT_EQ(events.Questions(), 0);
  // The first job found the folder empty and asked nothing; its own copy is what the second job
  // asks about. The answer is queued only now, so that it belongs to the second job.
  events.QueueAnswers({false});
  EXPECT_EQ(RunJob().end, JobEnd::Declined);
  EXPECT_EQ(events.Questions(), 1);
}

// Where the job stops, and what it leaves, when the cancel flag is set at a given moment.
struct CancelCase {
  const char* note;
  bool still;
  bool needsAspectFix;
  int demux, keepOriginal;
  const char* trigger;  // the status of row 0 that sets the flag; nullptr: progress 100
  // The full list for row 0: a step told after the cancel would make it longer and fail the case.
  Strings statuses;
  // Whether a file stands under the copy's final name afterwards; a temporary does not count.
  bool copyLeft;

  friend void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.note; }
};

class CopyWorkerCancelTest : public CopyJobTest,
                             public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CopyWorkerCancelTest, LeavesWhatTheStepAllows) {
  const CancelCase& c = GetParam();
  options.demux = c.demux != 0;
  options.demuxKeepOriginal = c.keepOriginal != 0;
  std::string copy;
  if (c.still) {
    AddStill("100JVC", "PIC_0001.JPG", kStill);
    copy = Dest("PIC_100_001.JPG");
  } else {
    AddVideo("PRG001", "MOV001.MOD", {}, c.needsAspectFix);
    copy = Dest("MOV001001.MPG");
  }
  // A second still waits behind the row under test. It must stay without a status and without a
  // copy, which shows that the whole job stopped and not just the one row.
  AddStill("100JVC", "PIC_0002.JPG", kStill);
  auto cancel = [this] { flags.cancelRequested = 1; };
  if (c.trigger != nullptr) {
    events.OnStatus(0, c.trigger, cancel);
  } else {
    // At 100 the row is still at "Copying", so this cancel comes at the last moment of that step.
    // It must still be noticed before the read-back starts.
    events.OnProgress(100, cancel);
  }

  CopyJobSummary summary = RunJob();

  EXPECT_EQ(summary.end, JobEnd::Cancelled);
  EXPECT_EQ(events.Statuses(0), c.statuses);
  EXPECT_THAT(events.Statuses(1), IsEmpty());
  EXPECT_EQ(platform::FileExists(copy), c.copyLeft);
  EXPECT_FALSE(platform::FileExists(Dest("PIC_100_002.JPG")));
  EXPECT_EQ(events.Events().back(), "JobEnded");
  // A cancel that arrives with "Done" is too late for that row, which keeps its copy and is
  // counted; in the other cases nothing is.
  EXPECT_EQ(summary.done, c.trigger != nullptr && std::string(c.trigger) == "Done" ? 1 : 0);
  EXPECT_EQ(flags.copyInProgress, 0);
}

// The cases follow the steps in order, and the copy's fate turns at the end of its read-back. A
// cancel in "Copying", "FixingAspectRatio" or the first "Verifying" leaves no copy, while one in
// "Demultiplexing" leaves it, even when the original was to be dropped.
INSTANTIATE_TEST_SUITE_P(
    EachStep, CopyWorkerCancelTest,
    ::testing::Values(
        CancelCase{"during the copy of a still", true, false, 0, 1, nullptr, {"Copying"}, false},
        CancelCase{"during the copy of a video", false, false, 1, 1, nullptr, {"Copying"}, false},
        CancelCase{"during the repair",
                   false,
                   true,
                   0,
                   1,
                   "FixingAspectRatio",
                   {"Copying", "FixingAspectRatio"},
                   false},
        CancelCase{"during the read-back of a still",
                   true,
                   false,
                   0,
                   1,
                   "Verifying",
                   {"Copying", "Verifying"},
                   false},
        CancelCase{"during demultiplexing, original kept",
                   false,
                   false,
                   1,
                   1,
                   "Demultiplexing",
                   {"Copying", "Verifying", "Demultiplexing"},
                   true},
        // The stream files are not final, so the copy stays.
        CancelCase{"during demultiplexing, original dropped",
                   false,
                   false,
                   1,
                   0,
                   "Demultiplexing",
                   {"Copying", "Verifying", "Demultiplexing"},
                   true},
        CancelCase{"after a still is done",
                   true,
                   false,
                   0,
                   1,
                   "Done",
                   {"Copying", "Verifying", "Done"},
                   true}));

TEST_F(CopyWorkerTest, ACancelBeforeTheNextFileKeepsTheFinishedCopy) {
  AddVideo("PRG001", "MOV001.MOD");
  AddVideo("PRG001", "MOV002.MOD");
  // The flag is set when the second row starts, so the first is finished by then and its copy must
  // stay whole.
  events.OnStatus(1, "Copying", [this] { flags.cancelRequested = 1; });
  RunJob();
  EXPECT_THAT(events.Statuses(0), ElementsAre("Copying", "Verifying", "Done"));
  EXPECT_EQ(ReadFile(Dest("MOV001001.MPG")), SampleVideo());
  EXPECT_FALSE(platform::FileExists(Dest("MOV001002.MPG")));
}

// Failures end their entry with "Failed" and no later step; the others go on.
struct FailureCase {
  const char* note;
  std::string video;  // bytes of the second entry, a video
  bool needsAspectFix;
  int demux, keepOriginal;
  Strings statuses;
  bool copyLeft;
  // It is nullptr in the case that does not fail, and the test reads it only for a case whose last
  // status is "Failed".
  const char* reason;  // of the failed row

  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.note; }
};

class CopyWorkerFailureTest : public CopyJobTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CopyWorkerFailureTest, IsReportedAndTheJobGoesOn) {
  const FailureCase& c = GetParam();
  options.demux = c.demux != 0;
  options.demuxKeepOriginal = c.keepOriginal != 0;
  // The damaged video stands between a still and a healthy video, so the test sees both that
  // earlier work is kept and that later work still happens.
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  AddVideo("PRG001", "MOV001.MOD", c.video, c.needsAspectFix);
  AddVideo("PRG001", "MOV002.MOD");

  CopyJobSummary summary = RunJob();

  EXPECT_THAT(events.Statuses(0), ElementsAre("Copying", "Verifying", "Done"));
  EXPECT_EQ(events.Statuses(1), c.statuses);
  // Only the last status is compared, since the steps before it depend on the case's Demux
  // setting.
  EXPECT_EQ(events.Statuses(2).back(), "Done");
  EXPECT_EQ(platform::FileExists(Dest("MOV001001.MPG")), c.copyLeft);
  if (c.copyLeft) {
    // The copy that stays is byte for byte what the card holds, damage included.
    EXPECT_EQ(ReadFile(Dest("MOV001001.MPG")), c.video);
  }
  bool failed = c.statuses.back() == "Failed";
  EXPECT_EQ(summary.failed, failed ? 1 : 0);
  EXPECT_EQ(summary.entries, 3);
  EXPECT_EQ(events.Summaries().size(), 1u);
  if (failed) {
    EXPECT_EQ(events.FailureReason(1), c.reason);
    ASSERT_EQ(summary.failures.size(), 1u);
    // The summary gives the name of the copy, not the card's MOV001.MOD.
    EXPECT_EQ(summary.failures[0].name, "MOV001001.MPG");
    EXPECT_EQ(summary.failures[0].reason, c.reason);
    EXPECT_EQ(summary.done, 2);
  } else {
    EXPECT_EQ(events.FailureReason(1), "");
    EXPECT_THAT(summary.failures, IsEmpty());
    EXPECT_EQ(summary.done, 3);
  }
}

// Neither a pack start code nor a transport stream's sync byte 0x47 ('G') anywhere.
const std::string kDamaged = "damaged data, no stream here, only words";

// The same bytes go through in all four cases, and the options and the mark decide the outcome.
// The read-back does not object to damage that was already on the card, so a step that must
// understand the stream is needed to notice it.
INSTANTIATE_TEST_SUITE_P(
    DamagedVideos, CopyWorkerFailureTest,
    ::testing::Values(
        FailureCase{"demultiplexing fails; the copy stays although it would be dropped",
                    kDamaged,
                    false,
                    1,
                    0,
                    {"Copying", "Verifying", "Demultiplexing", "Failed"},
                    true,
                    reason::kDamaged},
        FailureCase{"demultiplexing fails, original kept",
                    kDamaged,
                    false,
                    1,
                    1,
                    {"Copying", "Verifying", "Demultiplexing", "Failed"},
                    true,
                    reason::kDamaged},
        // The copy never gets its final name: it is not what the user asked for.
        FailureCase{"a marked video without a sequence header can't be repaired",
                    kDamaged,
                    true,
                    1,
                    0,
                    {"Copying", "FixingAspectRatio", "Failed"},
                    false,
                    reason::kNoStreams},
        FailureCase{"without demultiplexing the damage goes unnoticed",
                    kDamaged,
                    false,
                    0,
                    1,
                    {"Copying", "Verifying", "Done"},
                    true,
                    nullptr}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return CaseName(info.param.note); });

TEST_F(CopyWorkerTest, AVanishedSourceFails) {
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  AddVideo("PRG001", "MOV001.MOD");
  options.demux = true;  // a missing copy must not reach the demultiplexer
  // Removed after it was listed, as when a card is changed before the job. The checks before the
  // job let it pass, and the row fails at its own "Copying" step while the job itself is not
  // refused.
  std::filesystem::remove(catalogue.entries[1].sourcePath);

  CopyJobSummary summary = RunJob();

  EXPECT_THAT(events.Statuses(1), ElementsAre("Copying", "Failed"));
  EXPECT_EQ(summary.failed, 1);
  EXPECT_FALSE(platform::FileExists(Dest("MOV001001.MPG")));
  EXPECT_EQ(summary.entries, 2);
  EXPECT_EQ(events.FailureReason(1), reason::kUnreadable);
  ASSERT_EQ(summary.failures.size(), 1u);
  EXPECT_EQ(summary.failures[0].reason, reason::kUnreadable);
}

// A link left under a temporary's name (by an interrupted run, or planted) is removed, not
// written through: what it leads to stays as it was, and every final name is a file.
TEST_F(CopyWorkerTest, ALinkUnderATemporaryNameIsNeverWrittenThrough) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need privileges on Windows";
#else
  // One round for each temporary the job writes: the copy's and those of its two streams.
  for (const char* planted : {"MOV001001.MPG.part", "MOV001001.m2v.part", "MOV001001.ac3.part"}) {
    SCOPED_TRACE(planted);
    std::filesystem::remove_all(destination);
    std::filesystem::create_directory(destination);
    catalogue.entries.clear();
    options.demux = true;
    AddVideo("PRG001", "MOV001.MOD");
    temp.Write("victim", "the user's own file");
    std::filesystem::create_symlink(temp.Path("victim"), Dest(planted));

    CopyJobSummary summary = RunJob();

    EXPECT_EQ(summary.done, 1);
    EXPECT_EQ(ReadFile(temp.Path("victim")), "the user's own file");
    for (const char* name : {"MOV001001.MPG", "MOV001001.m2v", "MOV001001.ac3"}) {
      // Both checks are needed: is_regular_file follows a link and would accept one that leads to
      // a file.
      EXPECT_FALSE(std::filesystem::is_symlink(Dest(name))) << name;
      EXPECT_TRUE(std::filesystem::is_regular_file(Dest(name))) << name;
    }
    EXPECT_EQ(ReadFile(Dest("MOV001001.MPG")), SampleVideo());
    // symlink_status looks at the link itself. Without it, a link left behind whose target is gone
    // would pass for no file at all.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Dest(planted))));
  }
#endif
}

TEST_F(CopyWorkerTest, CollidingNamesGetANumberBeforeTheExtension) {
  // The same numbers on two camcorders.
  FileEntry first = AddVideo("PRG001", "MOV001.MOD", "first");
  // `first` is a copy of the entry and not the reference AddVideo returns, because push_back may
  // move the catalogue's entries.
  FileEntry second = first;
  second.sourcePath = temp.Write("card2/SD_VIDEO/PRG001/MOV001.MOD", "second");
  catalogue.entries.push_back(second);
  AddVideo("PRG001", "MOV002.MOD", "other");
  FileEntry third = first;
  third.sourcePath = temp.Write("card3/SD_VIDEO/PRG001/MOV001.MOD", "third");
  catalogue.entries.push_back(third);

  CopyJobSummary summary = RunJob();

  EXPECT_EQ(summary.failed, 0);
  // Names that collide within one job are settled by numbers, so the overwrite question is kept
  // for files that were there before.
  EXPECT_EQ(events.Questions(), 0);
  EXPECT_EQ(ReadFile(Dest("MOV001001.MPG")), "first");
  EXPECT_EQ(ReadFile(Dest("MOV001001_2.MPG")), "second");
  EXPECT_EQ(ReadFile(Dest("MOV001002.MPG")), "other");
  // The number follows the list order of the entries that share a name: MOV002, which lies
  // between, does not use one up.
  EXPECT_EQ(ReadFile(Dest("MOV001001_3.MPG")), "third");
}

TEST_F(CopyWorkerTest, TheSummaryNamesEveryFailureInListOrder) {
  for (int i = 1; i <= 7; ++i) AddVideo("PRG001", "MOV00" + std::to_string(i) + ".MOD");
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  // Entry 4 is left in place, so the list of failures has to run on past a success; with the still
  // that makes 2 done and 6 failed out of 8.
  for (int i : {1, 2, 3, 5, 6, 7}) std::filesystem::remove(catalogue.entries[i - 1].sourcePath);

  CopyJobSummary summary = RunJob();

  EXPECT_EQ(summary.failed, 6);
  EXPECT_EQ(summary.done, 2);
  EXPECT_EQ(summary.entries, 8);
  Strings failures;
  for (const FailedEntry& failure : summary.failures) {
    failures.push_back(failure.name + ": " + failure.reason);
  }
  const std::string unreadable = std::string(": ") + reason::kUnreadable;
  EXPECT_THAT(failures, ElementsAre("MOV001001.MPG" + unreadable, "MOV001002.MPG" + unreadable,
                                    "MOV001003.MPG" + unreadable, "MOV001005.MPG" + unreadable,
                                    "MOV001006.MPG" + unreadable, "MOV001007.MPG" + unreadable));
}

// Stream files of an earlier video of the same name: asked about when Demux is on, and on
// Yes replaced as one set, the earlier set's other streams removed.
struct StreamSetCase {
  const char* note;
  int demux;
  bool answer;
  bool asked;
  std::map<std::string, std::string> after;  // file -> content; "new" for a fresh one

  friend void PrintTo(const StreamSetCase& c, std::ostream* os) { *os << c.note; }
};

class CopyWorkerStreamSetTest : public CopyJobTest,
                                public ::testing::WithParamInterface<StreamSetCase> {};

TEST_P(CopyWorkerStreamSetTest, IsReplacedWholeOrNotAtAll) {
  const StreamSetCase& c = GetParam();
  options.demux = c.demux != 0;
  // The original is to be dropped, so with Demux on the streams are the whole result. With Demux
  // off this setting must have no effect, and the case without Demux expects the .MPG.
  options.demuxKeepOriginal = false;
  temp.Write("dest/MOV001001.m2v", "old video");
  temp.Write("dest/MOV001001.m2a", "old audio of another kind");
  AddVideo("PRG001", "MOV001.MOD");
  // Queued even for the case that expects no question; the count below shows whether it was used.
  events.QueueAnswers({c.answer});

  CopyJobSummary summary = RunJob();

  EXPECT_EQ(events.Questions(), c.asked ? 1 : 0);
  EXPECT_EQ(summary.end == JobEnd::Declined, !c.answer && c.asked);
  std::map<std::string, std::string> after;
  for (const auto& file : std::filesystem::directory_iterator(destination)) {
    std::string name = file.path().filename().string();
    std::string bytes = ReadFile(file.path().string());
    // The planted files begin with "old" and are compared word for word; other content becomes
    // "new", which spares the table the bytes of real streams.
    after[name] = bytes.rfind("old", 0) == 0 ? bytes : "new";
  }
  EXPECT_EQ(after, c.after);
}

// The sample's audio comes out as .ac3, so this job writes no .m2a of its own. After Yes the old
// .m2a must go all the same, or it would stand beside a video it does not belong to.
INSTANTIATE_TEST_SUITE_P(
    EarlierStreams, CopyWorkerStreamSetTest,
    ::testing::Values(StreamSetCase{"yes replaces the set",
                                    1,
                                    true,
                                    true,
                                    {{"MOV001001.m2v", "new"}, {"MOV001001.ac3", "new"}}},
                      StreamSetCase{"no touches nothing",
                                    1,
                                    false,
                                    true,
                                    {{"MOV001001.m2v", "old video"},
                                     {"MOV001001.m2a", "old audio of another kind"}}},
                      StreamSetCase{"without Demux they are not this job's",
                                    0,
                                    false,
                                    false,
                                    {{"MOV001001.m2v", "old video"},
                                     {"MOV001001.m2a", "old audio of another kind"},
                                     {"MOV001001.MPG", "new"}}}),
    [](const ::testing::TestParamInfo<StreamSetCase>& info) { return CaseName(info.param.note); });

TEST_F(CopyWorkerTest, ALeftOverPartialCopyIsReplacedWithoutAQuestion) {
  AddVideo("PRG001", "MOV001.MOD");
  // A .part name is the job's own temporary and not a finished copy, so it is replaced without
  // asking, and none may be left at the end.
  temp.Write("dest/MOV001001.MPG.part", "an interrupted run's");
  RunJob();
  EXPECT_EQ(events.Questions(), 0);
  EXPECT_EQ(ReadFile(Dest("MOV001001.MPG")), SampleVideo());
  EXPECT_FALSE(platform::FileExists(Dest("MOV001001.MPG.part")));
}

TEST_F(CopyWorkerTest, TooLittleFreeSpaceRefusesTheJob) {
  std::optional<std::uint64_t> free = platform::FreeSpace(destination);
  if (!free) GTEST_SKIP() << "the destination's free space is not known here";
  // A sparse video larger than the free space takes no room itself.
  FileEntry& video = AddVideo("PRG001", "MOV001.MOD", "x");
  // 1 GiB above the free space, so that a little room freed by other programs meanwhile does not
  // make the video fit.
  const std::uint64_t size = *free + (std::uint64_t{1} << 30);
  std::error_code error;
  std::filesystem::resize_file(video.sourcePath, size, error);
  // The size is read back as well, because the test means something only if the file really
  // reports it.
  if (error || platform::FileSizeOnDisk(video.sourcePath).value_or(0) != size) {
    GTEST_SKIP() << "no sparse file of that size here";
  }

  CopyJobSummary summary = RunJob();

  EXPECT_EQ(summary.end, JobEnd::Refused);
  EXPECT_THAT(events.Events(), ElementsAre("JobRefused NotEnoughSpace"));
  ASSERT_EQ(events.Refusals().size(), 1u);
  // The need is the video's size exactly, with no second share for streams.
  EXPECT_EQ(events.Refusals()[0].needed, size);
  EXPECT_LT(events.Refusals()[0].free, size);
  EXPECT_FALSE(platform::FileExists(Dest("MOV001001.MPG.part")));
}

// The demultiplexer's writer thread can't be had: that video fails, the still after it is
// copied.
TEST_F(CopyWorkerTest, AStepWithoutItsThreadFailsAndTheJobGoesOn) {
#ifdef _WIN32
  GTEST_SKIP() << "the address-space limit that makes thread creation fail is Linux's";
#else
  options.demux = true;
  AddVideo("PRG001", "MOV001.MOD");
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  // Output still in the buffers would be copied into the child by fork and could then be printed
  // twice.
  std::fflush(nullptr);
  // The limit holds for a whole process, so the job runs in a child and the other tests keep their
  // memory.
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The stacks of earlier jobs' threads, which the C library keeps for new threads, would
    // let the writer start without the address space growing: these threads hold them.
    std::mutex hold;
    // Locked before the first thread starts, so that each of them blocks and keeps its stack until
    // the job is over.
    hold.lock();
    std::vector<std::thread> holders;
    for (int i = 0; i < 16; ++i) {
      holders.emplace_back([&hold] { std::lock_guard<std::mutex> wait(hold); });
    }
    // Room for the job's buffers, not for the megabytes of another thread's stack.
    if (!test::LimitAddressSpaceGrowth(6u << 20)) _exit(10);
    // The growth allowed is 6u << 20, which is 6 MiB. Running the job on this thread avoids
    // needing a new stack for the job itself.
    CopyJobSummary summary = RunJob();  // on this thread
    // Lifted before the threads are joined and the results compared, so that the checks do not run
    // short of memory themselves.
    test::LiftAddressSpaceLimit();
    hold.unlock();
    for (std::thread& holder : holders) holder.join();
    // The child reports through exit codes, because a failed expectation in it would not reach the
    // parent's results. _exit also skips the destructors and exit handlers, which belong to the
    // parent's run.
    if (events.Statuses(0).back() != "Failed") _exit(11);
    if (events.Statuses(1).back() != "Done") _exit(12);
    if (summary.failures.size() != 1 || summary.failures[0].reason != reason::kUnwritable) {
      _exit(13);
    }
    // The copy was finished and read back before the demultiplexer asked for its thread, so it
    // must still be whole.
    if (ReadFile(Dest("MOV001001.MPG")) != SampleVideo()) _exit(14);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // WEXITSTATUS means something only after a normal exit, so an end by signal is ruled out first.
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended with signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit, 11: the video did not fail, 12: the "
                                       "still did not follow, 13: another reason, 14: no copy";
#endif
}

}  // namespace
}  // namespace camdrop
