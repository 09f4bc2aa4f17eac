/*
 * Runs whole copy jobs over a temporary card and destination folder and checks them from outside:
 * by the calls a recording window received, the files left on disk and the returned summary. A
 * typical test sets the options and fills the catalogue, arms the window with answers or
 * callbacks, and only then calls RunJob, since a callback has to be in place before the step that
 * fires it. Window rows are numbered like the catalogue's entries, so the order of the AddStill
 * and AddVideo calls decides which index a check uses. Tables of cases drive the refusal, cancel,
 * failure and stream-set tests, one body for each table.
 */
#include "copy/copy_worker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/options.h"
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

// Begins and ends with the JPEG start and end markers, FF D8 and FF D9. The space after \xE0
// matters: a hex escape takes in every hex digit that follows, so an "a" directly behind it would
// become part of the number.
constexpr const char* kStill = "\xFF\xD8\xFF\xE0 a still \xFF\xD9";

// Byte 3 of every sequence header (00 00 01 B3) of a file.
std::vector<int> AspectBytes(const std::string& bytes) {
  // The four bytes of the start code are followed by 12 bits of width and 12 bits of height, so
  // the byte at i + 7 holds the aspect ratio in its high half and the frame rate in its low half.
  // 0x23 is a 4:3 picture and 0x33 a 16:9 one at the same frame rate.
  std::vector<int> found;
  // Adding 7 to i, rather than subtracting it from the unsigned size, keeps the test right for
  // strings shorter than 8 bytes: the loop then does not run at all.
  for (std::size_t i = 0; i + 7 < bytes.size(); ++i) {
    // The explicit length 4 is needed because the pattern starts with NUL bytes, at which a plain
    // C string would end.
    if (bytes.compare(i, 4, std::string("\0\0\1\xB3", 4)) == 0) {
      // Without the cast a byte from 0x80 up would come out negative where char is signed.
      found.push_back(static_cast<unsigned char>(bytes[i + 7]));
    }
  }
  return found;
}

// A note as a test name: its letters and digits, each word capitalised.
std::string CaseName(const std::string& note) {
  // GoogleTest takes only letters, digits and underscores in a parameter's name, and the names
  // must differ within a suite. Any other character is dropped and capitalises the next one kept:
  // "no destination chosen" gives "NoDestinationChosen", and "can't be" gives "CanTBe".
  std::string name;
  bool upper = true;
  for (char c : note) {
    // The character functions are undefined for negative values, hence the cast to unsigned char
    // first.
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      upper = true;
    } else {
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    }
  }
  return name;
}

// Gives caption and text of the boxes in the order they were shown. Overwrite questions are
// recorded apart, in Questions(), so a declined job leaves this list empty. The result is a copy
// and does not grow with a later job.
std::vector<std::pair<std::string, std::string>> Boxes(const test::RecordingWindow& window) {
  return window.Messages();
}

using CopyWorkerTest = CopyJobTest;

// One row for each path through the job: a still, a plain video and a video marked for repair.
// Demux is on for the whole job, so the still also shows that the option leaves images alone.
TEST_F(CopyWorkerTest, StatusesFollowTheStepsOfEachKind) {
  Demux = 1;
  AddStill("100JVC", "PIC_0005.JPG", kStill);
  AddVideo("PRG001", "MOV001.MOD");
  AddVideo("PRG001", "MOV002.MOD", {}, /*needsAspectFix=*/true);

  CopyJobSummary summary = RunJob();

  EXPECT_THAT(window.Statuses(0), ElementsAre("Copying", "Verifying", "Done"));
  EXPECT_THAT(window.Statuses(1),
              ElementsAre("Copying", "Verifying", "Demultiplexing", "Verifying", "Done"));
  EXPECT_THAT(window.Statuses(2), ElementsAre("Copying", "Fixing Aspect Ratio", "Verifying",
                                              "Demultiplexing", "Verifying", "Done"));
  EXPECT_EQ(summary.failed, 0);
  EXPECT_EQ(ReadFile(Dest("PIC_100_005.JPG")), kStill);
  // The repair runs on the copy before demultiplexing, so the video stream carries it too.
  EXPECT_THAT(AspectBytes(ReadFile(Dest("MOV001002.MPG"))), ElementsAre(0x33, 0x33));
  EXPECT_THAT(AspectBytes(ReadFile(Dest("MOV001002.m2v"))), ElementsAre(0x33, 0x33));
  // The unmarked video is the control: it keeps 0x23 in both headers, so the 0x33 of the marked
  // one comes from the repair and not from the sample.
  EXPECT_THAT(AspectBytes(ReadFile(Dest("MOV001001.m2v"))), ElementsAre(0x23, 0x23));
  EXPECT_FALSE(ReadFile(Dest("MOV001001.ac3")).empty());
  // Entry 2 is the marked video. Its source must still equal the sample byte for byte, because the
  // repair belongs to the copy alone.
  EXPECT_EQ(ReadFile(catalogue.entries[2].sourcePath), SampleVideo()) << "the card is changed";
  EXPECT_THAT(Boxes(window), ElementsAre(std::pair<std::string, std::string>(
                                 "Success",
                                 "Files have been copied successfully.\r\n\r\nThe original "
                                 "files are still on your camcorder\r\nfor you to delete via "
                                 "the camcorder menus.")));
  EXPECT_EQ(flags.copyInProgress, 0);
}

TEST_F(CopyWorkerTest, StillsNeverGetTheVideoSteps) {
  Demux = 1;
  DemuxKeepOriginal = 0;
  // The mark is set on the entry in the catalogue, through the reference AddStill returns. With
  // Demux on and the original not kept as well, a job that forgot to ask whether the entry is an
  // image would repair, split or delete this still.
  AddStill("100JVC", "PIC_0001.JPG", kStill).needsAspectFix = true;
  RunJob();
  EXPECT_THAT(window.Statuses(0), ElementsAre("Copying", "Verifying", "Done"));
  EXPECT_EQ(ReadFile(Dest("PIC_100_001.JPG")), kStill);
}

TEST_F(CopyWorkerTest, DemuxWithoutKeepingTheOriginalLeavesOnlyTheStreams) {
  Demux = 1;
  DemuxKeepOriginal = 0;
  AddVideo("PRG001", "MOV001.MOD");
  RunJob();
  // The copy is only a step on the way here: it goes once both stream files have their final
  // names. The cancel and failure tables below show that it stays when they don't get that far.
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
  // The stamp lies 400 days back, so a copy that merely carries the time of its own writing can't
  // match by chance. It has to be set before the job, which reads the times from the source.
  fs::last_write_time(catalogue.entries[0].sourcePath, stamp);
  RunJob();
  EXPECT_EQ(fs::last_write_time(Dest("MOV001001.MPG")),
            fs::last_write_time(catalogue.entries[0].sourcePath));
}

TEST_F(CopyWorkerTest, PreserveTimeGivesTheStreamFilesTheCardFilesTimes) {
  Demux = 1;
  AddVideo("PRG001", "MOV001.MOD");
  namespace fs = std::filesystem;
  auto stamp = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now()) -
               std::chrono::hours(24 * 400);
  fs::last_write_time(catalogue.entries[0].sourcePath, stamp);
  RunJob();
  // The stream files are newly written by the demultiplexer rather than copied, so they need the
  // card file's times set on them separately from the .MPG.
  for (const char* name : {"MOV001001.MPG", "MOV001001.m2v", "MOV001001.ac3"}) {
    EXPECT_EQ(fs::last_write_time(Dest(name)), stamp) << name;
  }
}

// The job holds its destination: a second job into the same folder is refused before it
// asks or writes anything.
TEST_F(CopyWorkerTest, ASecondJobIntoTheSameFolderIsRefused) {
  AddVideo("PRG001", "MOV001.MOD");
  platform::FolderLock other;
  // The test itself plays the first job by holding the lock. ASSERT stops here if the lock can't
  // be had, since the job below would then run normally and the checks would mean nothing.
  ASSERT_EQ(platform::LockFolder(destination, other), platform::LockResult::Held);

  CopyJobSummary summary = RunJob();
  // Released before the checks, so that the job at the end of the test finds the folder free.
  platform::UnlockFolder(other);

  EXPECT_EQ(summary.end, JobEnd::Refused);
  ASSERT_EQ(Boxes(window).size(), 1u);
  EXPECT_EQ(Boxes(window).at(0).first, "Destination Folder");
  EXPECT_THAT(window.Statuses(0), IsEmpty());
  // An empty folder means that neither the refused job nor the lock, now released, has left a file
  // behind.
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
    // Both cases use the same video name, so files left by the first would make the second ask
    // about overwriting instead of meeting a file that appears later. The folder and the catalogue
    // therefore start afresh.
    std::filesystem::remove_all(destination);
    std::filesystem::create_directory(destination);
    catalogue.entries.clear();
    Demux = 1;
    AddVideo("PRG001", "MOV001.MOD");
    // Runs inside the job's own status call, after the job has looked for existing files and
    // before it gives the new one its final name.
    auto plant = [this, &c] { temp.Write("dest/" + std::string(c.appears), "another program's"); };
    // The row reports "Verifying" twice, for the copy and then for the stream files. Setting the
    // second callback only when "Demultiplexing" arrives skips the first of them, so the file
    // appears while the streams are read back.
    if (c.afterTheCopy) {
      window.OnStatus(0, "Demultiplexing",
                      [this, plant] { window.OnStatus(0, "Verifying", plant); });
    } else {
      window.OnStatus(0, "Verifying", plant);
    }

    CopyJobSummary summary = RunJob();

    EXPECT_EQ(summary.failed, 1);
    ASSERT_EQ(summary.failures.size(), 1u);
    EXPECT_EQ(summary.failures[0].reason, reason::kAppeared);
    EXPECT_EQ(ReadFile(Dest(c.appears)), "another program's");
    // A failed row has to clear away its own temporaries too: neither the copy's nor the streams'
    // .part files may remain beside the other program's file.
    for (const auto& file : std::filesystem::directory_iterator(destination)) {
      EXPECT_NE(file.path().extension(), ".part") << file.path();
    }
  }
}

TEST_F(CopyWorkerTest, DisablesTheCopyControlsAndRestoresThemWith1015FollowingDemux) {
  for (int demux : {0, 1}) {
    SCOPED_TRACE(demux);
    // A window of its own for each pass, because the checks below look at the first and the last
    // recorded call, and calls from an earlier pass would shift them.
    test::RecordingWindow fresh;
    Demux = demux;
    catalogue.entries.clear();
    AddStill("100JVC", "PIC_0001.JPG", kStill);
    test::CopyWorkerIn(fresh, catalogue, flags);

    const Strings disabled = {"Enable 1003 0", "Enable 1001 0", "Enable 1011 0",
                              "Enable 1007 0", "Enable 1014 0", "Enable 1015 0",
                              "Enable 1016 0", "Enable 1018 0", "Enable 1017 0"};
    Strings calls = fresh.Calls();
    // The size is asserted first because begin() + disabled.size() would run past the end of a
    // shorter list.
    ASSERT_GE(calls.size(), disabled.size());
    // Comparing the start of the list, not searching it, also shows that the controls are disabled
    // before the job makes any other call to the window.
    EXPECT_EQ(Strings(calls.begin(), calls.begin() + disabled.size()), disabled);
    for (int id : {IDC_COPY, IDC_BROWSE, IDC_RESCAN, IDC_CHANGE_EXTENSION, IDC_DEMUX,
                   IDC_PRESERVE_TIME, IDC_RENAME_IMAGE, IDC_RENAME_VIDEO}) {
      EXPECT_EQ(fresh.Enabled(id), true) << id;
    }
    // This control is not simply switched on again: keeping the original has a meaning only with
    // demultiplexing, so it comes back disabled when demux is 0.
    EXPECT_EQ(fresh.Enabled(IDC_KEEP_ORIGINAL), demux != 0);
    // No value means that no Enable call was recorded for the control. Cancel in particular must
    // stay usable while the job runs.
    for (int id : {IDC_DESTINATION, IDC_CANCEL, IDC_ABOUT}) {
      EXPECT_EQ(fresh.Enabled(id), std::nullopt) << id;
    }
    // The box comes after the controls are back.
    EXPECT_EQ(calls.back(), "ShowMessage Success");
    // The next pass copies the same still, and a copy left here would raise the overwrite
    // question.
    std::filesystem::remove(Dest("PIC_100_001.JPG"));
  }
}

TEST_F(CopyWorkerTest, OneQuestionForThreeExistingCopiesAndYesOverwritesThemAll) {
  for (const char* name : {"PIC_100_001.JPG", "PIC_100_002.JPG", "PIC_100_003.JPG"}) {
    temp.Write(std::string("dest/") + name, "old");
  }
  AddStill("100JVC", "PIC_0001.JPG", "new 1");
  AddStill("100JVC", "PIC_0002.JPG", "new 2");
  AddStill("100JVC", "PIC_0003.JPG", "new 3");
  // A single answer is queued for three taken names. A job that asked for each file would show up
  // in the count of questions below.
  window.QueueAnswers({true});

  RunJob();

  ASSERT_EQ(window.Questions().size(), 1u);
  EXPECT_EQ(window.Questions()[0].first, "Confirm Overwrite");
  EXPECT_EQ(window.Questions()[0].second,
            "Files with the same name already exist\r\nin the destination folder.\r\n\r\n"
            "Would you like to overwrite?");
  EXPECT_EQ(ReadFile(Dest("PIC_100_001.JPG")), "new 1");
  EXPECT_EQ(ReadFile(Dest("PIC_100_003.JPG")), "new 3");
  EXPECT_EQ(Boxes(window).at(0).first, "Success");
}

TEST_F(CopyWorkerTest, NoCopiesNothingAndChangesNoRow) {
  std::filesystem::create_directory(Dest("PIC_100_002.JPG"));  // a folder counts as existing
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  AddStill("100JVC", "PIC_0002.JPG", kStill);
  window.QueueAnswers({false});

  CopyJobSummary summary = RunJob();

  EXPECT_EQ(summary.end, JobEnd::Declined);
  EXPECT_EQ(window.Questions().size(), 1u);
  // This name was free, yet it must not be written: a No applies to the whole job and not just to
  // the names that clash.
  EXPECT_FALSE(platform::FileExists(Dest("PIC_100_001.JPG")));
  EXPECT_THAT(window.CallsStartingWith("SetCell"), IsEmpty());
  EXPECT_THAT(Boxes(window), IsEmpty());
  // A value here, and not nullopt, means the controls had been touched and were given back. That
  // is the difference from a refused job, which makes no Enable call.
  EXPECT_EQ(window.Enabled(IDC_COPY), true);
  EXPECT_EQ(flags.copyInProgress, 0);
}

// Checks made before anything is asked or written; each says no in one box and changes no
// row, no control and no folder.
struct RefusalCase {
  const char* note;
  bool emptyCatalogue;
  std::string destination;  // "<dest>" for the fixture's folder
  int demux;
  std::string caption, text;

  // GoogleTest finds this by argument-dependent lookup and prints the note for a failing case.
  // Without it the struct would be shown as raw bytes.
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.note; }
};

class CopyWorkerRefusalTest : public CopyJobTest,
                              public ::testing::WithParamInterface<RefusalCase> {};

// The catalogue, the destination and the expected text come from the case; the checks are the same
// for all of them, so a new reason to refuse needs just a new row in the table.
TEST_P(CopyWorkerRefusalTest, ShowsOneBoxAndWritesNothing) {
  const RefusalCase& c = GetParam();
  Demux = c.demux;
  if (!c.emptyCatalogue) {
    AddStill("100JVC", "PIC_0001.JPG", kStill);
    AddVideo("PRG001", "MOV001.MOD");
  }
  std::string text = c.text;
  // The temporary folder's path is known only at run time, so the table holds a short name and a
  // %s. For "not-there" the destination becomes that name below the temporary folder, and the same
  // path replaces the %s in the expected text. With no destination chosen the option stays empty
  // and is not turned into a path.
  if (c.destination != "<dest>") {
    Destination = c.destination.empty() ? std::string() : temp.Path(c.destination);
    std::size_t mark = text.find("%s");
    if (mark != std::string::npos) text.replace(mark, 2, Destination);
  }
  // Does double duty: it is an existing copy that a job let through would ask about, and it is the
  // plain file that one case names as its destination.
  temp.Write("dest/MOV001001.MPG", "earlier");  // no question about it either

  CopyJobSummary summary = RunJob();

  EXPECT_EQ(summary.end, JobEnd::Refused);
  EXPECT_THAT(window.Questions(), IsEmpty());
  EXPECT_THAT(Boxes(window), ElementsAre(std::pair<std::string, std::string>(c.caption, text)));
  EXPECT_THAT(window.CallsStartingWith("SetCell"), IsEmpty());
  // No Enable call at all shows that the refusal comes before the controls are switched off, so
  // there is nothing to restore.
  EXPECT_THAT(window.CallsStartingWith("Enable"), IsEmpty());
  EXPECT_EQ(summary.failed + summary.done, 0);
  EXPECT_EQ(flags.copyInProgress, 0);
  EXPECT_EQ(ReadFile(Dest("MOV001001.MPG")), "earlier");
  // The one entry is the earlier file written above. A temporary or a lock file left by the
  // refused job would make it two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(destination),
                          std::filesystem::directory_iterator()),
            1);
  // Holds for both kinds of bad destination: the missing folder must not have been created, and
  // the plain file is not a folder.
  if (!c.destination.empty() && c.destination != "<dest>") {
    EXPECT_FALSE(platform::IsFolder(Destination)) << "the folder was created";
  }
}

// The second case fails two checks at once, with no files and no destination. Its expected
// caption, "Nothing to Copy", fixes their order: the catalogue is looked at before the folder.
INSTANTIATE_TEST_SUITE_P(
    BeforeTheJob, CopyWorkerRefusalTest,
    ::testing::Values(
        RefusalCase{"no camcorder files", true, "<dest>", 0, "Nothing to Copy",
                    "No camcorder files were found.\r\n\r\nConnect the camcorder and click "
                    "Rescan."},
        RefusalCase{"no camcorder files and no folder either", true, "", 0, "Nothing to Copy",
                    "No camcorder files were found.\r\n\r\nConnect the camcorder and click "
                    "Rescan."},
        RefusalCase{"no destination chosen", false, "", 1, "Destination Folder",
                    "No destination folder is chosen.\r\n\r\nChoose a folder with Browse."},
        RefusalCase{"a destination that is not there", false, "not-there", 1, "Destination Folder",
                    "The destination folder \"%s\" does not exist.\r\n\r\nChoose another "
                    "folder with Browse."},
        RefusalCase{"a destination that is a file", false, "dest/MOV001001.MPG", 0,
                    "Destination Folder",
                    "The destination folder \"%s\" does not exist.\r\n\r\nChoose another "
                    "folder with Browse."}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return CaseName(info.param.note); });

// Every file below `root` with its content, to show that nothing there changed.
std::map<std::string, std::string> TreeOf(const std::string& root) {
  // The keys are whole paths and folders are entered with "/", so two maps differ when anything is
  // added, removed or renamed as well as when a file's bytes change.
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
  std::vector<std::pair<const char*, std::string>> cases = {
      {"the card's root", card},
      {"its video folder", temp.Path("card/SD_VIDEO/PRG001")},
      {"its stills folder", temp.Path("card/DCIM")},
  };
#ifndef _WIN32
  // Neither link's own path lies below the card's, so a check that compared path text alone would
  // let both through. The folders have to be resolved before they are compared.
  std::filesystem::create_directory_symlink(card, temp.Path("link-to-card"));
  std::filesystem::create_directory_symlink(temp.Path("card/SD_VIDEO/PRG001"),
                                            temp.Path("dest/link-to-prg"));
  cases.push_back({"a link to the card", temp.Path("link-to-card")});
  cases.push_back({"a link into the card", temp.Path("dest/link-to-prg")});
#endif
  // Taken once before the loop. Every case is compared with this same state, so a change made by
  // one of them can't become the starting point for the next.
  const auto before = TreeOf(card);
  const std::pair<std::string, std::string> box(
      "Destination Folder",
      "The destination folder is on the camcorder's card.\r\n\r\n"
      "Choose a folder on your computer.");
  // The window keeps the messages of all runs, so the count goes up by exactly one for each
  // refused job.
  std::size_t boxes = 0;
  for (const auto& [note, folder] : cases) {
    Destination = folder;
    CopyJobSummary summary = RunJob();
    EXPECT_EQ(summary.end, JobEnd::Refused) << note;
    ASSERT_EQ(window.Messages().size(), ++boxes) << note;
    EXPECT_EQ(window.Messages().back(), box) << note;
    EXPECT_EQ(flags.copyInProgress, 0) << note;
    EXPECT_EQ(TreeOf(card), before) << note;
  }
  EXPECT_THAT(window.Questions(), IsEmpty());
  EXPECT_THAT(window.CallsStartingWith("SetCell"), IsEmpty());
  EXPECT_THAT(window.CallsStartingWith("Enable"), IsEmpty());
  // A folder beside the card is no part of it.
  Destination = destination;
  // The ordinary destination lies next to the card inside the same temporary folder. This guards
  // against a check so wide that it refuses everything near the card.
  EXPECT_NE(RunJob().end, JobEnd::Refused);
  EXPECT_EQ(window.Messages().back().first, "Success");
}

TEST(ReadableSize, OneDecimalInTheLargestUnitBelow1024) {
  // The unit is chosen by the rounded figure: 1048575 bytes are 1023.999 KB, which would print as
  // "1024.0 KB", so the answer is "1.0 MB". Plain bytes have no decimal, and a single one is "1
  // byte".
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0 bytes"},         {1, "1 byte"},          {1023, "1023 bytes"},
      {1024, "1.0 KB"},       {1536, "1.5 KB"},       {1024 * 1024 - 1, "1.0 MB"},
      {1288490189, "1.2 GB"}, {5ull << 40, "5.0 TB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(ReadableSize(bytes), text) << bytes;
}

TEST(BytesTheJobWrites, CountsStreamFilesAsLargeAsTheirVideo) {
  test::TempDir dir;
  FileCatalogue catalogue;
  FileEntry video;
  video.sourcePath = dir.Write("MOV001.MOD", std::string(1000, 'v'));
  FileEntry still;
  still.sourcePath = dir.Write("PIC_0001.JPG", std::string(10, 's'));
  still.isImage = true;
  catalogue.entries = {video, still};
  // Without stream files each source counts once: 1000 bytes of video and 10 of still make 1010.
  EXPECT_EQ(BytesTheJobWrites(catalogue, false), 1010u);
  // With them the video counts twice, as the copy and as its streams, and the still once: 1000 +
  // 1000 + 10 = 2010.
  EXPECT_EQ(BytesTheJobWrites(catalogue, true), 2010u);
  ResetOptions();
}

TEST_F(CopyWorkerTest, ASecondJobAsksAgain) {
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  RunJob();
  EXPECT_THAT(window.Questions(), IsEmpty());
  // The copy made by the first job now holds the name, so the second job must ask. The single box
  // counted below is the first job's "Success".
  window.QueueAnswers({false});
  RunJob();
  EXPECT_EQ(window.Questions().size(), 1u);
  EXPECT_EQ(Boxes(window).size(), 1u) << "No shows no box";
}

// Where the job stops, and what it leaves, when the cancel flag is set at a given moment.
struct CancelCase {
  // A case says what to copy, at which moment the flag goes up, the statuses row 0 may have
  // reached by then, and whether the copy is there under its final name afterwards.
  const char* note;
  bool still;
  bool needsAspectFix;
  int demux, keepOriginal;
  const char* trigger;  // the status of row 0 that sets the flag; nullptr: progress 100
  Strings statuses;
  bool copyLeft;

  friend void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.note; }
};

class CopyWorkerCancelTest : public CopyJobTest,
                             public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CopyWorkerCancelTest, LeavesWhatTheStepAllows) {
  const CancelCase& c = GetParam();
  Demux = c.demux;
  DemuxKeepOriginal = c.keepOriginal;
  std::string copy;
  if (c.still) {
    AddStill("100JVC", "PIC_0001.JPG", kStill);
    copy = Dest("PIC_100_001.JPG");
  } else {
    AddVideo("PRG001", "MOV001.MOD", {}, c.needsAspectFix);
    copy = Dest("MOV001001.MPG");
  }
  // A second file that must never be started. It gives the job something left to do, so a cancel
  // at the first file's "Done" still ends it as cancelled.
  AddStill("100JVC", "PIC_0002.JPG", kStill);
  // Called from within the job's own call to the window, which sets the flag at one exact step and
  // needs no timing or waiting.
  auto cancel = [this] { flags.cancelRequested = 1; };
  if (c.trigger != nullptr) {
    window.OnStatus(0, c.trigger, cancel);
  } else {
    // Even with progress at 100 the copy is not yet final. These cases expect "Copying" as the
    // last status and no file left.
    window.OnProgress(100, cancel);
  }

  CopyJobSummary summary = RunJob();

  EXPECT_EQ(summary.end, JobEnd::Cancelled);
  // The list ends with the step that was cut short: a cancelled row gets neither "Failed" nor any
  // closing status.
  EXPECT_EQ(window.Statuses(0), c.statuses);
  EXPECT_THAT(window.Statuses(1), IsEmpty());
  EXPECT_EQ(platform::FileExists(copy), c.copyLeft);
  EXPECT_FALSE(platform::FileExists(Dest("PIC_100_002.JPG")));
  EXPECT_THAT(Boxes(window), IsEmpty());
  EXPECT_EQ(window.Enabled(IDC_COPY), true);
  EXPECT_EQ(flags.copyInProgress, 0);
}

// The last field turns to true once the copy has been read back: a cancel while copying, repairing
// or verifying leaves no copy, and from "Demultiplexing" on it stays. No name function is given,
// so the tests are numbered by their place in the table and the note tells which case failed.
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
                   "Fixing Aspect Ratio",
                   {"Copying", "Fixing Aspect Ratio"},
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
  // Row 1 starts only after row 0 is finished, so the flag falls between the two: the first copy
  // must survive it and the second must not appear.
  window.OnStatus(1, "Copying", [this] { flags.cancelRequested = 1; });
  RunJob();
  EXPECT_THAT(window.Statuses(0), ElementsAre("Copying", "Verifying", "Done"));
  EXPECT_EQ(ReadFile(Dest("MOV001001.MPG")), SampleVideo());
  EXPECT_FALSE(platform::FileExists(Dest("MOV001002.MPG")));
}

// Failures end their entry with "Failed" and no later step; the others go on.
struct FailureCase {
  // The expected outcome is read from the last status: "Failed" means one failure with the given
  // reason, "Done" means none, and the reason may then be null.
  const char* note;
  std::string video;  // bytes of the second entry, a video
  bool needsAspectFix;
  int demux, keepOriginal;
  Strings statuses;
  bool copyLeft;
  const char* reason;  // of the failed row

  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.note; }
};

class CopyWorkerFailureTest : public CopyJobTest,
                              public ::testing::WithParamInterface<FailureCase> {};

// The video under test stands between a still and a sound video, so the checks show that rows
// before it are unharmed and rows after it are still copied.
TEST_P(CopyWorkerFailureTest, IsReportedAndTheJobGoesOn) {
  const FailureCase& c = GetParam();
  Demux = c.demux;
  DemuxKeepOriginal = c.keepOriginal;
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  AddVideo("PRG001", "MOV001.MOD", c.video, c.needsAspectFix);
  AddVideo("PRG001", "MOV002.MOD");

  CopyJobSummary summary = RunJob();

  EXPECT_THAT(window.Statuses(0), ElementsAre("Copying", "Verifying", "Done"));
  EXPECT_EQ(window.Statuses(1), c.statuses);
  EXPECT_EQ(window.Statuses(2).back(), "Done");
  EXPECT_EQ(platform::FileExists(Dest("MOV001001.MPG")), c.copyLeft);
  // A copy that stays has to be whole: it must equal the source's bytes even though no streams
  // could be made from them.
  if (c.copyLeft) {
    EXPECT_EQ(ReadFile(Dest("MOV001001.MPG")), c.video);
  }
  // Derived from the table, not from the summary, so that the summary can be checked against it.
  // It also guards c.reason below, which is null in the case that ends with "Done" and must not be
  // made into a string.
  bool failed = c.statuses.back() == "Failed";
  EXPECT_EQ(summary.failed, failed ? 1 : 0);
  ASSERT_EQ(Boxes(window).size(), 1u);
  if (failed) {
    EXPECT_EQ(Boxes(window)[0].first, "Copy Incomplete");
    EXPECT_EQ(Boxes(window)[0].second,
              "1 of 3 files could not be copied.\r\nTheir status says \"Failed\".\r\n\r\n"
              "Keep the original files on your camcorder until they have been copied.\r\n"
              "\r\nMOV001001.MPG: " +
                  std::string(c.reason));
    ASSERT_EQ(summary.failures.size(), 1u);
    EXPECT_EQ(summary.failures[0].name, "MOV001001.MPG");
    EXPECT_EQ(summary.failures[0].reason, c.reason);
    EXPECT_EQ(summary.done, 2);
  } else {
    EXPECT_EQ(Boxes(window)[0].first, "Success");
  }
}

// Neither a pack start code nor a transport stream's sync byte 0x47 ('G') anywhere.
const std::string kDamaged = "damaged data, no stream here, only words";

// kDamaged is the content of the video, reason::kDamaged the failure expected for it. The same
// bytes fail at different steps: in the repair when the video is marked, else in the
// demultiplexer. With neither step they pass, because the read-back asks only whether the copy is
// like its source.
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
                    {"Copying", "Fixing Aspect Ratio", "Failed"},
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
  Demux = 1;  // a missing copy must not reach the demultiplexer
  // Removed after the catalogue has listed it, as when the camcorder is unplugged between the scan
  // and the job.
  std::filesystem::remove(catalogue.entries[1].sourcePath);

  CopyJobSummary summary = RunJob();

  EXPECT_THAT(window.Statuses(1), ElementsAre("Copying", "Failed"));
  EXPECT_EQ(summary.failed, 1);
  EXPECT_FALSE(platform::FileExists(Dest("MOV001001.MPG")));
  // The 34 characters are the first line with its \r. The rest of the text is checked in full by
  // the failure table above.
  EXPECT_EQ(Boxes(window).at(0).second.substr(0, 34), "1 of 2 files could not be copied.\r");
  ASSERT_EQ(summary.failures.size(), 1u);
  EXPECT_EQ(summary.failures[0].reason, reason::kUnreadable);
}

// A link left under a temporary's name (by an interrupted run, or planted) is removed, not
// written through: what it leads to stays as it was, and every final name is a file.
TEST_F(CopyWorkerTest, ALinkUnderATemporaryNameIsNeverWrittenThrough) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need privileges on Windows";
#else
  for (const char* planted : {"MOV001001.MPG.part", "MOV001001.m2v.part", "MOV001001.ac3.part"}) {
    SCOPED_TRACE(planted);
    // Each pass plants a different link for the same video, so final files from the pass before
    // would bring up the overwrite question.
    std::filesystem::remove_all(destination);
    std::filesystem::create_directory(destination);
    catalogue.entries.clear();
    Demux = 1;
    AddVideo("PRG001", "MOV001.MOD");
    temp.Write("victim", "the user's own file");
    // Opening this name for writing would follow the link and overwrite the victim. The job has to
    // remove the link itself first and then create a new file.
    std::filesystem::create_symlink(temp.Path("victim"), Dest(planted));

    CopyJobSummary summary = RunJob();

    EXPECT_EQ(summary.done, 1);
    EXPECT_EQ(ReadFile(temp.Path("victim")), "the user's own file");
    // Moving a planted link into place would also leave the victim unchanged, but the final name
    // would then be a link. That is why the kind of each file is checked and not only its content.
    for (const char* name : {"MOV001001.MPG", "MOV001001.m2v", "MOV001001.ac3"}) {
      EXPECT_FALSE(std::filesystem::is_symlink(Dest(name))) << name;
      EXPECT_TRUE(std::filesystem::is_regular_file(Dest(name))) << name;
    }
    EXPECT_EQ(ReadFile(Dest("MOV001001.MPG")), SampleVideo());
    // symlink_status looks at the link itself and does not follow it, so a link left behind would
    // be found even if its target were gone.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Dest(planted))));
  }
#endif
}

TEST_F(CopyWorkerTest, CollidingNamesGetANumberBeforeTheExtension) {
  // The same numbers on two camcorders.
  FileEntry first = AddVideo("PRG001", "MOV001.MOD", "first");
  // Everything but the source path is the same, so both entries lead to the same final name. The
  // variable first is a copy and not a reference into the catalogue, so it stays valid when more
  // entries are added.
  FileEntry second = first;
  second.sourcePath = temp.Write("card2/SD_VIDEO/PRG001/MOV001.MOD", "second");
  catalogue.entries.push_back(second);
  // A different name between the clashing ones: it gets no number, and the third clash still
  // becomes _3 although it does not follow the second directly.
  AddVideo("PRG001", "MOV002.MOD", "other");
  FileEntry third = first;
  third.sourcePath = temp.Write("card3/SD_VIDEO/PRG001/MOV001.MOD", "third");
  catalogue.entries.push_back(third);

  CopyJobSummary summary = RunJob();

  EXPECT_EQ(summary.failed, 0);
  // These names clash within the job and not with files already in the folder, so they are settled
  // by numbering and the user is not asked.
  EXPECT_THAT(window.Questions(), IsEmpty());
  EXPECT_EQ(ReadFile(Dest("MOV001001.MPG")), "first");
  EXPECT_EQ(ReadFile(Dest("MOV001001_2.MPG")), "second");
  EXPECT_EQ(ReadFile(Dest("MOV001002.MPG")), "other");
  EXPECT_EQ(ReadFile(Dest("MOV001001_3.MPG")), "third");
}

TEST_F(CopyWorkerTest, TheBoxNamesFiveFailuresAndCountsTheRest) {
  for (int i = 1; i <= 7; ++i) AddVideo("PRG001", "MOV00" + std::to_string(i) + ".MOD");
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  // Videos count from 1 and entries from 0, hence i - 1. Video 4 keeps its source, so the failures
  // have a gap: six rows fail, while video 4 and the still make the two that are done.
  for (int i : {1, 2, 3, 5, 6, 7}) std::filesystem::remove(catalogue.entries[i - 1].sourcePath);

  CopyJobSummary summary = RunJob();

  EXPECT_EQ(summary.failed, 6);
  EXPECT_EQ(summary.done, 2);
  // The piece that follows each name. Five names are listed, 1, 2, 3, 5 and 6, and the sixth
  // failure is only counted: 6 - 5 gives "and 1 more".
  const std::string lines = std::string(": ") + reason::kUnreadable + "\r\n";
  EXPECT_THAT(Boxes(window),
              ElementsAre(std::pair<std::string, std::string>(
                  "Copy Incomplete",
                  "6 of 8 files could not be copied.\r\nTheir status says \"Failed\".\r\n\r\n"
                  "Keep the original files on your camcorder until they have been copied.\r\n"
                  "\r\nMOV001001.MPG" +
                      lines + "MOV001002.MPG" + lines + "MOV001003.MPG" + lines + "MOV001005.MPG" +
                      lines + "MOV001006.MPG" + lines + "and 1 more")));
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
  Demux = c.demux;
  // Without Demux this has no effect, as the last case shows: the .MPG is the job's only result
  // there and must stay.
  DemuxKeepOriginal = 0;
  temp.Write("dest/MOV001001.m2v", "old video");
  // The sample's own audio comes out as .ac3, so nothing new is written under this name. It would
  // stay next to the new video unless the job removed the earlier set as a whole.
  temp.Write("dest/MOV001001.m2a", "old audio of another kind");
  AddVideo("PRG001", "MOV001.MOD");
  // Queued in each case, even where no question is expected; the count of questions below tells
  // whether it was used.
  window.QueueAnswers({c.answer});

  CopyJobSummary summary = RunJob();

  EXPECT_EQ(window.Questions().size(), c.asked ? 1u : 0u);
  // A No counts only if the question was put: with Demux off the answer is also false, yet the job
  // must not end as declined.
  EXPECT_EQ(summary.end == JobEnd::Declined, !c.answer && c.asked);
  std::map<std::string, std::string> after;
  for (const auto& file : std::filesystem::directory_iterator(destination)) {
    std::string name = file.path().filename().string();
    std::string bytes = ReadFile(file.path().string());
    // Files that still begin with "old" keep their text, and everything else is reduced to "new",
    // so the table needn't hold the sample's streams.
    after[name] = bytes.rfind("old", 0) == 0 ? bytes : "new";
  }
  // The whole folder is compared, so a forgotten .part file or an .MPG that should have been
  // dropped fails the test as well.
  EXPECT_EQ(after, c.after);
}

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
  // A temporary's name is not one of the names the job asks about. An interrupted run must neither
  // cause a question nor block the next one.
  temp.Write("dest/MOV001001.MPG.part", "an interrupted run's");
  RunJob();
  EXPECT_THAT(window.Questions(), IsEmpty());
  EXPECT_EQ(ReadFile(Dest("MOV001001.MPG")), SampleVideo());
  EXPECT_FALSE(platform::FileExists(Dest("MOV001001.MPG.part")));
}

TEST_F(CopyWorkerTest, TooLittleFreeSpaceRefusesTheJob) {
  std::optional<std::uint64_t> free = platform::FreeSpace(destination);
  if (!free) GTEST_SKIP() << "the destination's free space is not known here";
  // A sparse video larger than the free space takes no room itself.
  FileEntry& video = AddVideo("PRG001", "MOV001.MOD", "x");
  // One GiB more than is free, so the job remains too large even if other programs release some
  // space before it looks.
  const std::uint64_t size = *free + (std::uint64_t{1} << 30);
  std::error_code error;
  // The error_code form doesn't throw. A file system that can't hold such a file then leads to the
  // skip below and not to a failed test.
  std::filesystem::resize_file(video.sourcePath, size, error);
  if (error || platform::FileSizeOnDisk(video.sourcePath).value_or(0) != size) {
    GTEST_SKIP() << "no sparse file of that size here";
  }

  CopyJobSummary summary = RunJob();

  EXPECT_EQ(summary.end, JobEnd::Refused);
  ASSERT_EQ(Boxes(window).size(), 1u);
  EXPECT_EQ(Boxes(window)[0].first, "Not Enough Space");
  // The needed size is known exactly, but the free space may have changed since it was read above,
  // so any figure is accepted there.
  EXPECT_THAT(Boxes(window)[0].second,
              ::testing::MatchesRegex("The copies need " + ReadableSize(size) +
                                      ", and the destination has .* free\\.\r\n\r\n"
                                      "Free some space or choose another folder\\."));
  EXPECT_THAT(window.CallsStartingWith("SetCell"), IsEmpty());
  EXPECT_FALSE(platform::FileExists(Dest("MOV001001.MPG.part")));
}

// The demultiplexer's writer thread can't be had: that video fails, the still after it is
// copied.
TEST_F(CopyWorkerTest, AStepWithoutItsThreadFailsAndTheJobGoesOn) {
#ifdef _WIN32
  GTEST_SKIP() << "the address-space limit that makes thread creation fail is Linux's";
#else
  Demux = 1;
  AddVideo("PRG001", "MOV001.MOD");
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  // Output still in the buffers would be copied into the child by fork and could be printed twice.
  std::fflush(nullptr);
  // The limit applies to a whole process. In a child of its own it can't starve the test program
  // or the tests that follow.
  pid_t child = fork();
  ASSERT_NE(child, -1);
  // The child reports by exit code because GoogleTest's results would stay in its own memory. It
  // leaves through _exit, which skips destructors and exit handlers that belong to the parent.
  if (child == 0) {
    // Room for the job's buffers, not for the megabytes of another thread's stack.
    if (!test::LimitAddressSpaceGrowth(6u << 20)) _exit(10);
    CopyJobSummary summary = test::CopyWorkerIn(window, catalogue, flags);  // on this thread
    // Lifted before the checks, which read files and build strings and should not fail for want of
    // memory themselves.
    test::LiftAddressSpaceLimit();
    if (window.Statuses(0).back() != "Failed") _exit(11);
    if (window.Statuses(1).back() != "Done") _exit(12);
    if (summary.failures.size() != 1 || summary.failures[0].reason != reason::kUnwritable) {
      _exit(13);
    }
    // Failing to split the video must not cost its copy, which was read back before the
    // demultiplexer began.
    if (ReadFile(Dest("MOV001001.MPG")) != SampleVideo()) _exit(14);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit code, so this is ruled out before the code is read.
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended with signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit, 11: the video did not fail, 12: the "
                                       "still did not follow, 13: another reason, 14: no copy";
#endif
}

}  // namespace
}  // namespace camdrop
