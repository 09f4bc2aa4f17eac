// The copy job as the main window shows it: the status and type cells, the note, the
// controls it turns off while it runs and the boxes, made of the job's events by JobWindow.
#include "app/job_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/control_ids.h"
#include "app/job_texts.h"
#include "common/failure_reason.h"
#include "support/window_job_fixture.h"

namespace camdrop {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Box = std::pair<std::string, std::string>;
using Strings = std::vector<std::string>;

// Begins with FF D8 and ends with FF D9, the JPEG start and end markers, so that the file looks
// like a whole picture at both ends.
constexpr const char* kStill = "\xFF\xD8\xFF\xE0 a still \xFF\xD9";
// The complete text of a plain Success box. Where a job has more to tell, the tests below append a
// blank line and one more paragraph to it, so it has no line break at its end.
constexpr const char* kSuccessText =
    "Files have been copied successfully.\r\n\r\nThe original files are still on your "
    "camcorder\r\nfor you to delete via the camcorder menus.";
// Opens with a space because the count goes in front, as in "6 of 8". It ends after one line
// break, so a test that lists failed files adds a second "\r\n" to get the blank line before the
// list.
constexpr const char* kIncompleteText =
    " files could not be copied.\r\nTheir status says \"Failed\".\r\n\r\n"
    "Keep the original files on your camcorder until they have been copied.\r\n";

using JobWindowTest = test::WindowJobTest;

// The rows follow the order of the Add calls: row 0 is the still, row 1 the video. With demux on,
// the video is verified twice, once after the aspect fix and once after demultiplexing, while the
// still goes straight from its copy to one check.
TEST_F(JobWindowTest, StatusesNameTheStepsAndTheBoxSaysSuccess) {
  options.demux = true;
  AddStill("100JVC", "PIC_0005.JPG", kStill);
  AddVideo("PRG001", "MOV001.MOD", {}, /*needsAspectFix=*/true);

  const CopyJobSummary summary = RunWindowJob();

  EXPECT_EQ(summary.done, 2);
  // ElementsAre compares the whole sequence, so a status that is repeated, left out or shown in
  // another order fails here, not only a wrong last one.
  EXPECT_THAT(window.Statuses(0), ElementsAre("Copying", "Verifying", "Done"));
  EXPECT_THAT(window.Statuses(1), ElementsAre("Copying", "Fixing Aspect Ratio", "Verifying",
                                              "Demultiplexing", "Verifying", "Done"));
  EXPECT_THAT(window.Messages(), ElementsAre(Box("Success", kSuccessText)));
  EXPECT_THAT(window.CallsStartingWith("NotifyJobEnded"),
              ElementsAre("NotifyJobEnded 2 files copied and verified"));
}

// Each pass records into its own window, so the first calls in the list are the first calls of
// that job. Nine controls are turned off and the same nine turned on again, except that 1015, the
// keep-original box, comes back only when demux is on.
TEST_F(JobWindowTest, DisablesTheCopyControlsAndRestoresThemWith1015FollowingDemux) {
  for (bool demux : {false, true}) {
    SCOPED_TRACE(demux);
    test::RecordingWindow fresh;
    options.demux = demux;
    // The entries outlive a pass, since AddStill appends to the catalogue. Without the clear, the
    // second job would hold the still twice.
    catalogue.entries.clear();
    AddStill("100JVC", "PIC_0001.JPG", kStill);
    test::CopyWorkerIn(fresh, catalogue, options, flags);

    // The order counts too: these must be the very first nine calls, before any cell changes.
    const Strings disabled = {"Enable 1003 0", "Enable 1001 0", "Enable 1011 0",
                              "Enable 1007 0", "Enable 1014 0", "Enable 1015 0",
                              "Enable 1016 0", "Enable 1018 0", "Enable 1017 0"};
    Strings calls = fresh.Calls();
    // An ASSERT, because the range built on the next line would run past the end of a shorter
    // list.
    ASSERT_GE(calls.size(), disabled.size());
    EXPECT_EQ(Strings(calls.begin(), calls.begin() + disabled.size()), disabled);
    for (int id : {IDC_COPY, IDC_BROWSE, IDC_RESCAN, IDC_CHANGE_EXTENSION, IDC_DEMUX,
                   IDC_PRESERVE_TIME, IDC_RENAME_IMAGE, IDC_RENAME_VIDEO}) {
      EXPECT_EQ(fresh.Enabled(id), true) << id;
    }
    // With demux off this expects an explicit false: the control must not be enabled along with
    // the others.
    EXPECT_EQ(fresh.Enabled(IDC_KEEP_ORIGINAL), demux);
    for (int id : {IDC_DESTINATION, IDC_CANCEL, IDC_ABOUT}) {
      // nullopt differs from false here: the job made no Enable call for these controls, so Cancel
      // stays usable while it runs.
      EXPECT_EQ(fresh.Enabled(id), std::nullopt) << id;
    }
    // The box comes after the controls are back.
    EXPECT_EQ(calls.back(), "ShowMessage Success");
    // Takes away this pass's copy. Left there, it would make the second job ask the overwrite
    // question, for which no answer is queued.
    std::filesystem::remove(Dest("PIC_100_001.JPG"));
  }
}

TEST_F(JobWindowTest, TheOverwriteQuestionAndItsAnswers) {
  temp.Write("dest/PIC_100_001.JPG", "old");
  AddStill("100JVC", "PIC_0001.JPG", "new");
  // The answer has to be queued before the job starts, because the question comes up in the middle
  // of RunWindowJob.
  window.QueueAnswers({true});

  RunWindowJob();
  ASSERT_EQ(window.Questions().size(), 1u);
  EXPECT_EQ(window.Questions()[0],
            Box("Confirm Overwrite",
                "Files with the same name already exist\r\nin the destination folder.\r\n\r\n"
                "Would you like to overwrite?"));
  EXPECT_THAT(window.Messages(), ElementsAre(Box("Success", kSuccessText)));

  // No: no row changes, no box, and Copy is back.
  test::RecordingWindow declined;
  // The first job left its copy in the destination, so the same catalogue meets the question again
  // without further setup.
  declined.QueueAnswers({false});
  const CopyJobSummary summary = test::CopyWorkerIn(declined, catalogue, options, flags);
  EXPECT_EQ(summary.end, JobEnd::Declined);
  EXPECT_EQ(declined.Questions().size(), 1u);
  EXPECT_THAT(declined.CallsStartingWith("SetCell"), IsEmpty());
  EXPECT_THAT(declined.Messages(), IsEmpty());
  // True, not nullopt: even a job that ends at the question must give the controls back.
  EXPECT_EQ(declined.Enabled(IDC_COPY), true);
}

// The question has three buttons: Yes is the default and No answers Escape, as in the box
// it had; Keep Both copies beside the file there.
TEST_F(JobWindowTest, KeepBothIsTheQuestionsThirdButton) {
  temp.Write("dest/PIC_100_001.JPG", "old");
  AddStill("100JVC", "PIC_0001.JPG", "new");
  // The choice is given by its label, ampersand included, just as the list of buttons in the
  // recorded AskChoice call shows it.
  window.QueueChoices({"&Keep Both"});

  RunWindowJob();
  EXPECT_THAT(window.CallsStartingWith("AskChoice"),
              ElementsAre("AskChoice Confirm Overwrite &Yes|&No|&Keep Both"));
  EXPECT_THAT(window.Messages(), ElementsAre(Box("Success", kSuccessText)));
  // The older file keeps both its name and its contents. The new copy takes the suffix _2, and the
  // entry's destName follows, so later readers of the catalogue find the name really used.
  EXPECT_EQ(test::ReadFile(temp.Path("dest/PIC_100_001.JPG")), "old");
  EXPECT_EQ(test::ReadFile(temp.Path("dest/PIC_100_001_2.JPG")), "new");
  EXPECT_EQ(catalogue.entries[0].destName, "PIC_100_001_2.JPG");
}

TEST_F(JobWindowTest, ACancelledJobShowsNoBoxAndGivesTheControlsBack) {
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  AddStill("100JVC", "PIC_0002.JPG", kStill);
  // Raises the flag at the moment row 0 shows Verifying, a fixed point inside the job, so the
  // outcome does not hang on timing. The job then stops before Done.
  window.OnStatus(0, "Verifying", [this] { flags.cancelRequested = 1; });

  const CopyJobSummary summary = RunWindowJob();

  EXPECT_EQ(summary.end, JobEnd::Cancelled);
  EXPECT_THAT(window.Statuses(0), ElementsAre("Copying", "Verifying"));
  EXPECT_THAT(window.Messages(), IsEmpty());
  EXPECT_THAT(window.CallsStartingWith("NotifyJobEnded"), IsEmpty());
  EXPECT_EQ(window.Enabled(IDC_COPY), true);
}

// Each refusal is one box, with no row, control or question.
TEST_F(JobWindowTest, EachRefusalIsOneBox) {
  using Kind = Refusal::Kind;
  // The sizes are chosen to show one decimal: 1288490189 / 1073741824 is just over 1.2, and 1536 /
  // 1024 is exactly 1.5. The two refusals with a folder or pattern also check that it is quoted
  // back in the sentence.
  const struct Case {
    Refusal refusal;
    Box box;
  } cases[] = {
      {Refusal(Kind::NothingToCopy),
       {"Nothing to Copy",
        "No camcorder files were found.\r\n\r\nConnect the camcorder and click Rescan."}},
      {Refusal(Kind::NothingChecked),
       {"Nothing to Copy",
        "No file is checked.\r\n\r\nCheck the files to copy in the list, or click Rescan."}},
      {Refusal(Kind::NoDestination),
       {"Destination Folder",
        "No destination folder is chosen.\r\n\r\nChoose a folder with Browse."}},
      {Refusal(Kind::DestinationMissing, "/the/folder"),
       {"Destination Folder",
        "The destination folder \"/the/folder\" does not exist.\r\n\r\nChoose another "
        "folder with Browse."}},
      {Refusal(Kind::NotEnoughSpace, {}, 1288490189, 1536),
       {"Not Enough Space",
        "The copies need 1.2 GB, and the destination has 1.5 KB free.\r\n\r\n"
        "Free some space or choose another folder."}},
      {Refusal(Kind::DestinationOnCard),
       {"Destination Folder",
        "The destination folder is on the camcorder's card.\r\n\r\n"
        "Choose a folder on your computer."}},
      {Refusal(Kind::DestinationBusy),
       {"Destination Folder",
        "Camdrop is already copying into this folder.\r\n\r\n"
        "Wait until that copy has finished, or choose another folder."}},
      {Refusal(Kind::BadFolderPattern, "../%Y"),
       {"Folder Pattern",
        "The folder pattern \"../%Y\" holds \"..\": it must stay inside the destination."
        "\r\n\r\nChange FolderPattern in the settings file (for example to %Y-%m-%d), or "
        "turn off Subfolder per Day."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box.second);
    test::RecordingWindow fresh;
    // No job runs here: the JobWindow gets the refusal directly, so every call recorded is its own
    // work.
    JobWindow shown(fresh, options);
    shown.JobRefused(c.refusal);
    EXPECT_THAT(fresh.Messages(), ElementsAre(c.box));
    // The list of all calls holds the one box and nothing else, which rules out a cell, a control
    // or a question.
    EXPECT_THAT(fresh.Calls(), ElementsAre("ShowMessage " + c.box.first));
  }
  // And from a real job: a destination that is not there.
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  // The refusal has to come before the job touches the window, hence no SetCell and no Enable call
  // below.
  options.destination = temp.Path("not-there");
  EXPECT_EQ(RunWindowJob().end, JobEnd::Refused);
  EXPECT_THAT(window.Messages(),
              ElementsAre(Box("Destination Folder",
                              "The destination folder \"" + options.destination +
                                  "\" does not exist.\r\n\r\nChoose another folder with Browse.")));
  EXPECT_THAT(window.CallsStartingWith("SetCell"), IsEmpty());
  EXPECT_THAT(window.CallsStartingWith("Enable"), IsEmpty());
}

// Seven videos and a still make eight entries. Six sources are removed, so the box reads "6 of 8",
// names five and ends with "and 1 more". MOV004 and the still survive, which gives the 2 in the
// notification.
TEST_F(JobWindowTest, CopyIncompleteNamesFiveFailuresAndCountsTheRest) {
  for (int i = 1; i <= 7; ++i) AddVideo("PRG001", "MOV00" + std::to_string(i) + ".MOD");
  AddStill("100JVC", "PIC_0001.JPG", kStill);
  // The numbers are those in the clip names, one more than the index. Number 4 is left out, so row
  // 3 is the video that reaches Done between failed neighbours: a failure does not stop the job.
  for (int i : {1, 2, 3, 5, 6, 7}) std::filesystem::remove(catalogue.entries[i - 1].sourcePath);

  RunWindowJob();

  EXPECT_THAT(window.Statuses(0), ElementsAre("Copying", "Failed"));
  EXPECT_THAT(window.Statuses(3), ElementsAre("Copying", "Verifying", "Done"));
  // Each named failure is its destination name, its reason and a line break; the closing "and 1
  // more" has no break after it.
  const std::string lines = std::string(": ") + reason::kUnreadable + "\r\n";
  EXPECT_THAT(
      window.Messages(),
      ElementsAre(Box("Copy Incomplete", "6 of 8" + std::string(kIncompleteText) +
                                             "\r\nMOV001001.MPG" + lines + "MOV001002.MPG" + lines +
                                             "MOV001003.MPG" + lines + "MOV001005.MPG" + lines +
                                             "MOV001006.MPG" + lines + "and 1 more")));
  EXPECT_THAT(window.CallsStartingWith("NotifyJobEnded"),
              ElementsAre("NotifyJobEnded 2 files copied and verified, 6 failed"));
}

// Only the checked entries count, and only theirs change their rows.
TEST_F(JobWindowTest, CopyIncompleteCountsTheChosenEntries) {
  AddStill("100JVC", "PIC_0001.JPG", "a still");
  AddStill("100JVC", "PIC_0002.JPG", "gone before its copy");
  AddStill("100JVC", "PIC_0003.JPG", "left out");
  std::filesystem::remove(catalogue.entries[1].sourcePath);
  // Three entries are listed, but this one is not chosen, so the total in the box is 2 and not 3.
  catalogue.entries[2].chosen = false;

  RunWindowJob();

  EXPECT_THAT(window.Statuses(1), ElementsAre("Copying", "Failed"));
  EXPECT_THAT(window.Statuses(2), IsEmpty());
  ASSERT_EQ(window.Messages().size(), 1u);
  EXPECT_EQ(window.Messages()[0].first, "Copy Incomplete");
  EXPECT_THAT(window.Messages()[0].second,
              ::testing::StartsWith("1 of 2 files could not be copied."));
  EXPECT_THAT(window.CallsStartingWith("NotifyJobEnded"),
              ElementsAre("NotifyJobEnded 1 file copied and verified, 1 failed"));
}

// The ends of a job that only a summary can show: its record and its eject.
TEST_F(JobWindowTest, TheBoxTellsTheRecordAndTheEject) {
  // The summaries are built by copying and changing one field or two, so each case differs from
  // its base only in what its box must add.
  CopyJobSummary one;
  one.entries = 1;
  one.done = 1;
  CopyJobSummary unrecorded = one;
  unrecorded.record = "/data/offloads.jsonl";
  unrecorded.unrecorded = 1;
  CopyJobSummary ejected = one;
  ejected.ejectTried = true;
  // Copied from ejected, so ejectTried is already true; the failure text alone turns "You can now
  // remove the card." into the sentence about the eject that failed.
  CopyJobSummary stuck = ejected;
  stuck.ejectFailure = "the card is still in use";
  CopyJobSummary failed;
  failed.end = JobEnd::Incomplete;
  failed.entries = 3;
  failed.done = 2;
  failed.failed = 1;
  // A single failure is listed without a line break after it, unlike the five that come before
  // "and 1 more" above.
  failed.failures = {{"MOV001001.MPG", reason::kDamaged}};
  const struct Case {
    const char* note;
    CopyJobSummary summary;
    Box box;
  } cases[] = {
      {"recorded", one, {"Success", kSuccessText}},
      {"not recorded",
       unrecorded,
       {"Success", std::string(kSuccessText) +
                       "\r\n\r\nThe copy is complete, but Camdrop could not note it in its "
                       "offload record (/data/offloads.jsonl): the next scan may show it as "
                       "new."}},
      {"ejected",
       ejected,
       {"Success", std::string(kSuccessText) + "\r\n\r\nYou can now remove the card."}},
      {"still in",
       stuck,
       {"Success", std::string(kSuccessText) +
                       "\r\n\r\nThe card could not be ejected: the card is still in use."}},
      {"one failed",
       failed,
       {"Copy Incomplete",
        "1 of 3" + std::string(kIncompleteText) + "\r\nMOV001001.MPG: " + reason::kDamaged}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    test::RecordingWindow fresh;
    JobWindow shown(fresh, options);
    shown.JobEnded(c.summary);
    EXPECT_THAT(fresh.Messages(), ElementsAre(c.box));
  }
}

// A type that the copy settled goes into the type cell; "16:9*" brings the note.
TEST_F(JobWindowTest, ASettledTypeFillsTheTypeCellAndTheNote) {
  FileEntry wide;
  wide.needsAspectFix = true;
  FileEntry plain;
  plain.says16By9 = true;
  // The star belongs to needsAspectFix: an entry that only says it is 16:9 gets "Video (16:9)" and
  // no note.
  const struct Case {
    FileEntry now;
    const char* cell;
    bool note;
  } cases[] = {{wide, "SetCell 0 1 Video (16:9*)", true},
               {plain, "SetCell 0 1 Video (16:9)", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    test::RecordingWindow fresh;
    JobWindow shown(fresh, options);
    // Row 0 is the entry's index, and the 1 after it in the expected call is the File Type column.
    shown.EntryTypeChanged(0, c.now);
    EXPECT_THAT(fresh.CallsStartingWith("SetCell"), ElementsAre(c.cell));
    EXPECT_EQ(fresh.Text(IDC_NOTE), c.note ? kAspectNote : "");
  }
}

}  // namespace
}  // namespace camdrop
