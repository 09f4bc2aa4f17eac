/*
 * Drives MainWindow by its commands and checks what reaches a recording window, the options and
 * the destination folder. A Copy runs on a thread of its own, and its window calls are carried out
 * when the test serves them, so a test that starts a job waits with ServeUntil, or lets the
 * window's destructor wait, before it reads the results. Window, catalogue, flags and options are
 * shared by reference with the MainWindow under test, which is why tests can change them between
 * commands.
 */
#include "app/main_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/list_cells.h"
#include "app/settings.h"
#include "app/options.h"
#include "platform/environment.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "scan/scan_thread.h"
#include "support/file_time_of.h"
#include "support/temp_dir.h"
#include "support/window_job_fixture.h"

namespace camdrop {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Strings = std::vector<std::string>;

#ifdef _WIN32
constexpr const char* kProfileVariable = "USERPROFILE";
#else
constexpr const char* kProfileVariable = "HOME";
#endif

// Points the profile variable at a temporary folder, because the default destination is worked out
// from it. The user's own desktop therefore never becomes the destination of a test.
class MainWindowTest : public test::WindowJobTest {
 protected:
  MainWindowTest() {
    // Stays empty when the variable was not set, so that the destructor can tell this from a
    // variable set to an empty string.
    if (auto profile = platform::GetEnv(kProfileVariable)) savedProfile_ = *profile;
    platform::SetEnv(kProfileVariable, temp.Path("profile").c_str());
    // An existing desktop folder: on Linux a missing one gives way to another default.
    platform::CreateFolders(temp.Path("profile") + platform::kPathSeparator + "Desktop");
  }
  ~MainWindowTest() override {
    // The environment belongs to the whole process: without this, later tests would see a profile
    // inside this test's temporary folder.
    platform::SetEnv(kProfileVariable, savedProfile_ ? savedProfile_->c_str() : nullptr);
  }

  // Index of the first call equal to `call`, or -1.
  long IndexOf(const std::string& call) const {
    // One copy of the calls is taken, since the iterators that are compared and subtracted below
    // must come from the same vector.
    Strings calls = window.Calls();
    auto it = std::find(calls.begin(), calls.end(), call);
    return it == calls.end() ? -1 : static_cast<long>(it - calls.begin());
  }

  std::optional<std::string> savedProfile_;
  Options options = WindowOptions();  // the window's, in place of the job's
};

TEST_F(MainWindowTest, OpeningShowsTheOptionsTheListAndTheDefaultDestination) {
  // An empty destination is what makes OnInitDialog put the desktop folder there, both in the
  // options and in the edit box.
  options.destination.clear();
  options.demux = 0;
  // Set while demux is off, so the check below can tell a box that is checked but disabled from
  // one that was simply cleared.
  options.demuxKeepOriginal = 1;
  AddStill("100JVC", "PIC_0001.JPG", "s");
  AddVideo("PRG001", "MOV001.MOD", "v", /*needsAspectFix=*/true);
  AddVideo("PRG001", "MOV002.MOD", "v");
  MainWindow main(window, catalogue, flags, options);

  main.OnInitDialog();

  const std::string desktop = temp.Path("profile") + platform::kPathSeparator + "Desktop";
  EXPECT_EQ(options.destination, desktop);
  EXPECT_EQ(window.Text(IDC_DESTINATION), desktop);
  EXPECT_THAT(window.CallsStartingWith("InsertColumn"),
              ElementsAre("InsertColumn 0 Filename 175", "InsertColumn 1 File Type 75",
                          "InsertColumn 2 Status 110", "InsertColumn 3 Date 130",
                          "InsertColumn 4 Size 70"));
  ASSERT_EQ(window.RowCount(), 3);
  // The date is compared with what DateText gives, since its text depends on the local time zone;
  // the next line makes sure that both are not just empty.
  EXPECT_EQ(window.Cell(0, 3), DateText(catalogue.entries[0]));
  EXPECT_NE(window.Cell(0, 3), "");
  // The still holds the one character "s"; the text has no singular form.
  EXPECT_EQ(window.Cell(0, 4), "1 bytes");
  EXPECT_EQ(window.Cell(0, 0), catalogue.entries[0].sourcePath);
  EXPECT_EQ(window.Cell(0, 1), "Image");
  EXPECT_EQ(window.Cell(1, 1), "Video (16:9*)");
  EXPECT_EQ(window.Cell(2, 1), "Video (4:3)");
  EXPECT_EQ(window.Cell(2, 2), "On Camera");
#ifdef _WIN32
  EXPECT_EQ(window.Text(IDC_NOTE),
            "* 16:9 video files will be fixed to display the aspect ratio properly. Windows "
            "Media Player may still ignore it.");
#else
  EXPECT_EQ(window.Text(IDC_NOTE),
            "* 16:9 video files will be fixed to display the aspect ratio properly. Some "
            "players may still ignore it.");
#endif
  EXPECT_TRUE(window.Checked(IDC_CHANGE_EXTENSION));
  EXPECT_FALSE(window.Checked(IDC_DEMUX));
  EXPECT_TRUE(window.Checked(IDC_KEEP_ORIGINAL)) << "shows its value while disabled";
  EXPECT_EQ(window.Enabled(IDC_KEEP_ORIGINAL), false);
  Strings tooltips = window.CallsStartingWith("AddTooltip");
  ASSERT_EQ(tooltips.size(), 8u);
  EXPECT_EQ(tooltips[0], "AddTooltip 1000 (none)");
}

TEST_F(MainWindowTest, AProfileEndingInASeparatorGivesOneSeparator) {
  std::string profile = temp.Path("profile") + platform::kPathSeparator;
  // Replaces the value the fixture's constructor set. The destructor still restores the right one,
  // because it was saved before either change.
  platform::SetEnv(kProfileVariable, profile.c_str());
  struct Case {
    const char* note;
    std::string destination;  // before the window opens
    std::string shown;
  };
  // "somewhere" is neither an absolute path nor an existing folder, yet it stays: opening the
  // window fills in a destination only where there is none.
  const Case cases[] = {
      {"none chosen: the default", "", profile + "Desktop"},
      {"a chosen destination stays", "somewhere", "somewhere"},
  };
  for (const Case& c : cases) {
    test::RecordingWindow fresh;
    options.destination = c.destination;
    MainWindow main(fresh, catalogue, flags, options);
    main.OnInitDialog();
    EXPECT_EQ(fresh.Text(IDC_DESTINATION), c.shown) << c.note;
    EXPECT_EQ(options.destination, c.shown) << c.note;
  }
}

TEST_F(MainWindowTest, CommandsReadOnlyTheirOwnOptionFirst) {
  MainWindow main(window, catalogue, flags, options);
  main.OnInitDialog();
  // SetCheck changes only the control, as a click would before its command arrives. Both boxes now
  // differ from the options, so the test can see which of them a command reads.
  window.SetCheck(IDC_DEMUX, true);
  window.SetCheck(IDC_PRESERVE_TIME, false);

  main.OnCommand(IDC_DEMUX);
  EXPECT_EQ(options.demux, 1);
  EXPECT_EQ(options.preserveTime, 1) << "another checkbox's command reads it";
  // The keep-original control follows demux at once, on the command itself, and not only when a
  // job ends.
  EXPECT_EQ(window.Enabled(IDC_KEEP_ORIGINAL), true);

  window.SetCheck(IDC_DEMUX, false);
  main.OnCommand(IDC_DEMUX);
  EXPECT_EQ(window.Enabled(IDC_KEEP_ORIGINAL), false);

  // The box has been unchecked since the start of the test; only now, with its own command, does
  // the option take the value.
  main.OnCommand(IDC_PRESERVE_TIME);
  EXPECT_EQ(options.preserveTime, 0);

  // Escape (id 2) and unknown ids do nothing at all.
  std::size_t before = window.Calls().size();
  main.OnCommand(2);
  main.OnCommand(4242);
  // Comparing the number of all calls catches any effect on the window, whichever control it would
  // touch.
  EXPECT_EQ(window.Calls().size(), before);
  EXPECT_EQ(window.QuitCount(), 0);
}

TEST_F(MainWindowTest, BrowseOpensAtTheTopForTheDefaultAndKeepsACancelledChoice) {
  options.destination.clear();
  MainWindow main(window, catalogue, flags, options);
  main.OnInitDialog();

  // nullopt stands for a folder dialog that was cancelled.
  window.SetFolderChoice(std::nullopt);
  main.OnCommand(IDC_BROWSE);
  // The default destination is not passed on as the starting folder: the dialog gets an empty one
  // until the user has chosen a folder.
  EXPECT_EQ(window.LastBrowseFolder(), "");
  EXPECT_EQ(options.destination, temp.Path("profile") + platform::kPathSeparator + "Desktop");

  window.SetFolderChoice(destination);
  main.OnCommand(IDC_BROWSE);
  EXPECT_EQ(options.destination, destination);
  EXPECT_EQ(window.Text(IDC_DESTINATION), destination);

  window.SetFolderChoice(std::nullopt);
  main.OnCommand(IDC_BROWSE);
  EXPECT_EQ(window.LastBrowseFolder(), destination) << "opens at the chosen folder";
  EXPECT_EQ(options.destination, destination);
}

// A chosen folder up to the longest Destination is taken; a longer one, which would have to
// be cut to another folder, is refused in a box. Linux's limit is the system's.
TEST_F(MainWindowTest, BrowseTakesAFolderPathUpToTheLongestDestination) {
  MainWindow main(window, catalogue, flags, options);
  main.OnInitDialog();
  // The leading slash and kMaxDestination - 1 letters make exactly kMaxDestination characters, the
  // longest path taken. The "g" added below makes it one too long.
  const std::string taken = "/" + std::string(kMaxDestination - 1, 'f');
  window.SetFolderChoice(taken);
  main.OnCommand(IDC_BROWSE);
  EXPECT_EQ(options.destination, taken);
  EXPECT_THAT(window.Messages(), IsEmpty());

  window.SetFolderChoice(taken + "g");
  main.OnCommand(IDC_BROWSE);
  // A refused folder changes nothing: the path accepted before stays.
  EXPECT_EQ(options.destination, taken);
  ASSERT_EQ(window.Messages().size(), 1u);
  EXPECT_EQ(window.Messages()[0].second,
            "The path of the chosen folder is longer than " + std::to_string(kMaxDestination) +
                " characters.\r\nPlease choose a folder with a shorter path.");
#ifndef _WIN32
  // Not Windows's 259 characters.
  const std::string deep = "/home/user/" + std::string(300, 'v');
  // 11 characters of prefix and 300 letters make 311, well over 259, and the path is still taken.
  window.SetFolderChoice(deep);
  main.OnCommand(IDC_BROWSE);
  EXPECT_EQ(options.destination, deep);
  // Still the one box from the refusal above; no second one came.
  EXPECT_EQ(window.Messages().size(), 1u);
#else
  EXPECT_EQ(kMaxDestination, 259u);
#endif
}

TEST_F(MainWindowTest, AboutShowsTheProgramAndWhereToGetIt) {
  MainWindow main(window, catalogue, flags, options);
  main.OnCommand(IDC_ABOUT);
  ASSERT_EQ(window.Messages().size(), 1u);
  EXPECT_EQ(window.Messages()[0].first, "About Camdrop");
  // rfind with start position 0 can match only at the beginning, so 0 means that the text starts
  // with this line and npos that it does not.
  EXPECT_EQ(window.Messages()[0].second.rfind("Camdrop 1.5\r\n", 0), 0u);
  // The version is the project's own, the one the programs' --version gives.
  EXPECT_EQ(window.Messages()[0].second.rfind("Camdrop " CAMDROP_VERSION "\r\n", 0), 0u);
}

// However it enters, the destination is kept without its trailing separators; the edit box
// keeps what was entered, and a job's copies go into the folder itself.
TEST_F(MainWindowTest, TheDestinationIsKeptWithoutTrailingSeparators) {
  const std::string sep(1, platform::kPathSeparator);
  // Typed sends the edit box's own command, Picked goes through Browse, and ReadOnClosing changes
  // the text without a command, so only the closing can pick it up.
  enum class Way { Typed, Picked, ReadOnClosing };
  struct Case {
    const char* note;
    Way way;
    std::string entered;
  };
  const Case cases[] = {
      {"typed with one", Way::Typed, destination + sep},
      {"typed with several", Way::Typed, destination + sep + sep + sep},
      {"picked with one", Way::Picked, destination + sep},
      {"read back on closing", Way::ReadOnClosing, destination + sep + sep},
  };
  for (const Case& c : cases) {
    test::RecordingWindow fresh;
    // Starts each pass without a destination; otherwise the right value left by the pass before
    // would satisfy the check.
    options = Options{};
    MainWindow main(fresh, catalogue, flags, options);
    main.OnInitDialog();
    switch (c.way) {
      case Way::Typed:
        fresh.SetText(IDC_DESTINATION, c.entered);
        main.OnCommand(IDC_DESTINATION);
        break;
      case Way::Picked:
        fresh.SetFolderChoice(c.entered);
        main.OnCommand(IDC_BROWSE);
        break;
      case Way::ReadOnClosing:
        fresh.SetText(IDC_DESTINATION, c.entered);
        main.OnClose();
        break;
    }
    EXPECT_EQ(options.destination, destination) << c.note;
    // Only the stored option is trimmed. The text is not rewritten under the user's cursor while a
    // path is being typed.
    EXPECT_EQ(fresh.Text(IDC_DESTINATION), c.entered) << c.note;
  }

  options = Options{};
  MainWindow main(window, catalogue, flags, options);
  main.OnInitDialog();
  AddStill("100JVC", "PIC_0001.JPG", "s");
  // The still was added after the dialog opened, so the list has to be filled again before Copy
  // can see its row.
  main.FillFileList();
  window.SetText(IDC_DESTINATION, destination + sep);
  main.OnCommand(IDC_DESTINATION);
  main.OnCommand(IDC_COPY);
  ASSERT_TRUE(window.ServeUntil([&] { return !window.Messages().empty(); }));
  EXPECT_EQ(window.Messages().back().first, "Success");
  // The trimmed folder is the one the job hands to its entries, not the text with the separator.
  EXPECT_EQ(catalogue.entries[0].destFolder, destination);
  EXPECT_TRUE(platform::FileExists(Dest("PIC_100_001.JPG")));
}

TEST_F(MainWindowTest, ClosingWithoutAJobQuitsAndReadsTheOptionsBack) {
  MainWindow main(window, catalogue, flags, options);
  main.OnInitDialog();
  window.SetCheck(IDC_RENAME_IMAGE, true);
  // No command follows these two changes, so the options can only get them from the reading back
  // at close.
  window.SetText(IDC_DESTINATION, "picked");

  // With no job running, Cancel acts as closing the window: no question and one quit.
  main.OnCommand(IDC_CANCEL);

  EXPECT_THAT(window.Questions(), IsEmpty());
  EXPECT_EQ(window.QuitCount(), 1);
  EXPECT_EQ(options.renameImageUsingTime, 1);
  EXPECT_EQ(options.destination, "picked");
}

TEST_F(MainWindowTest, ACopyCommandRunsTheJobOnItsOwnThreadOnceAtATime) {
  MainWindow main(window, catalogue, flags, options);
  main.OnInitDialog();
  AddStill("100JVC", "PIC_0001.JPG", "s");
  main.FillFileList();
  // A second Copy while the job runs is ignored, so is a Rescan.
  window.OnStatus(0, "Copying", [&] {
    // Posted, not called from inside the status hook, so that the two commands reach the window as
    // messages of their own while the job is still running.
    window.Post([&] {
      main.OnCommand(IDC_COPY);
      main.OnCommand(IDC_RESCAN);
    });
  });

  main.OnCommand(IDC_COPY);
  ASSERT_TRUE(window.ServeUntil([&] { return !window.Messages().empty(); }));

  EXPECT_THAT(window.Statuses(0), ElementsAre("On Camera", "Copying", "Verifying", "Done"));
  // Each job turns Copy off once at its start, so one such call means that one job ran.
  EXPECT_EQ(window.CallsStartingWith("Enable 1003 0").size(), 1u);
  EXPECT_THAT(window.CallsStartingWith("RunScanWindow"), IsEmpty());
  EXPECT_EQ(window.Messages()[0].first, "Success");
  EXPECT_LT(IndexOf("NotifyJobEnded 1 file copied and verified"), IndexOf("ShowMessage Success"));

  // The next job starts once the first has ended.
  window.QueueAnswers({true});
  // The copy of the first job is in the destination by now and its row is still checked, hence the
  // overwrite question that the queued Yes answers.
  main.OnCommand(IDC_COPY);
  ASSERT_TRUE(window.ServeUntil([&] { return window.Messages().size() == 2; }));
  EXPECT_EQ(window.Questions().size(), 1u);
}

// Pictures are asked for once the list is filled, stopped before a job reads the card and
// asked for again when it has ended; the setting turns them off. A row opens its card file.
TEST_F(MainWindowTest, RowPicturesWaitForTheJobAndRowsOpenTheirCardFiles) {
  AddStill("100JVC", "PIC_0001.JPG", "s");
  AddVideo("PRG001", "MOV001.MOD", "v", /*needsAspectFix=*/true);
  const std::string still = catalogue.entries[0].sourcePath;
  const std::string video = catalogue.entries[1].sourcePath;
  // Each row is written as its index, its card file and a word for its kind; "wide" marks the
  // video that needs the aspect fix.
  const std::string asked = "ShowRowPictures 0:" + still + " image 1:" + video + " wide";
  MainWindow main(window, catalogue, flags, options);
  main.OnInitDialog();
  ASSERT_EQ(window.CallsStartingWith("ShowRowPictures").size(), 1u);
  EXPECT_EQ(window.CallsStartingWith("ShowRowPictures")[0], asked);

  main.OnCommand(IDC_COPY);
  // Waits for the second request itself and not for the job's box, because the request comes only
  // after the box.
  ASSERT_TRUE(
      window.ServeUntil([&] { return window.CallsStartingWith("ShowRowPictures").size() == 2; }));
  // The pictures are read from the card too, so they must have stopped before the first file shows
  // Copying.
  EXPECT_LT(IndexOf("StopRowPictures"), IndexOf("SetCell 0 2 Copying"));
  EXPECT_EQ(window.CallsStartingWith("ShowRowPictures")[1], asked);

  // Each with its kind: the desktop's type of a .MOD is no video's.
  main.OnRowActivated(1);
  main.OnRowActivated(0);
  // The list has rows 0 and 1, so 2 is just past the end and -1 is no row at all; neither opens a
  // file.
  main.OnRowActivated(2);
  main.OnRowActivated(-1);
  EXPECT_THAT(window.CallsStartingWith("OpenFile"),
              ElementsAre("OpenFile " + video + " video", "OpenFile " + still + " image"));

  // The window reads the options object it was given, so the change works from the next fill on:
  // the count stays at 2.
  options.thumbnails = 0;
  main.FillFileList();
  EXPECT_EQ(window.CallsStartingWith("ShowRowPictures").size(), 2u);
}

// The card that the scan found is no destination: Copy with the destination on it says so in
// a box, and the job writes nothing there.
TEST_F(MainWindowTest, CopyOntoTheScannedCardIsRefused) {
  AddStill("100JVC", "PIC_0001.JPG", "s");
  AddVideo("PRG001", "MOV001.MOD");
  // Only the entries are dropped; the files stay on the card. The Rescan below then fills the
  // catalogue by a real scan.
  catalogue = {};
  // Runs the program's own scan over the card folder in place of a made-up result, so the job's
  // check has what a scan leaves in the catalogue to work with.
  window.ReplaceScan([&] { ScanThread(catalogue, flags, {{}, {card}}); });
  MainWindow main(window, catalogue, flags, options);
  main.OnInitDialog();
  main.OnCommand(IDC_RESCAN);
  ASSERT_EQ(window.RowCount(), 2);

  // The root of the card and a folder deep inside it: comparing with the root alone would not be
  // enough.
  const std::string folders[] = {card, temp.Path("card/SD_VIDEO/PRG001")};
  for (const std::string& folder : folders) {
    window.SetFolderChoice(folder);
    main.OnCommand(IDC_BROWSE);
    ASSERT_EQ(options.destination, folder);
    main.OnCommand(IDC_COPY);
    // The boxes add up over the passes: the pointer difference is 0 for the first folder and 1 for
    // the second, so one and then two boxes are awaited.
    const std::size_t shown = &folder - folders + 1;
    ASSERT_TRUE(window.ServeUntil([&] { return window.Messages().size() == shown; }));
    EXPECT_EQ(window.Messages().back(),
              (std::pair<std::string, std::string>(
                  "Destination Folder",
                  "The destination folder is on the camcorder's card.\r\n\r\n"
                  "Choose a folder on your computer.")))
        << folder;
  }
  EXPECT_THAT(window.Statuses(1), ElementsAre("On Camera"));
  // The refusal comes before the job turns off its controls, so Copy was never disabled.
  EXPECT_THAT(window.CallsStartingWith("Enable 1003"), IsEmpty());
  Strings names;
  for (const auto& entry : std::filesystem::directory_iterator(temp.Path("card/SD_VIDEO/PRG001"))) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_THAT(names, ElementsAre("MOV001.MOD"));
  // The top of the card still has the two entries it had before; no copy was added there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(card),
                          std::filesystem::directory_iterator()),
            2);
}

// Closing during a job, answered No and Yes.
TEST_F(MainWindowTest, ClosingDuringAJobAsksAndNoGoesOn) {
  MainWindow main(window, catalogue, flags, options);
  main.OnInitDialog();
  AddVideo("PRG001", "MOV001.MOD");
  AddVideo("PRG001", "MOV002.MOD");
  main.FillFileList();
  window.QueueAnswers({false});
  // The close is posted from the first Copying status, so that it arrives while the job is running
  // and the question has to be asked.
  window.OnStatus(0, "Copying", [&] { window.Post([&] { main.OnClose(); }); });

  main.OnCommand(IDC_COPY);
  ASSERT_TRUE(window.ServeUntil([&] { return !window.Messages().empty(); }));

  ASSERT_EQ(window.Questions().size(), 1u);
  EXPECT_EQ(window.Questions()[0].first, "Confirm Exit");
  EXPECT_EQ(window.Questions()[0].second,
            "There is a copy in Progress.\r\nWould you still like to exit?");
  EXPECT_EQ(window.QuitCount(), 0);
  // Answering No must leave the flag alone, or the job would stop at its next look at it; the
  // second clip's full run of statuses confirms this.
  EXPECT_EQ(flags.cancelRequested, 0);
  EXPECT_THAT(window.Statuses(1), ElementsAre("On Camera", "Copying", "Verifying", "Done"));
  EXPECT_EQ(window.Messages()[0].first, "Success");
}

TEST_F(MainWindowTest, ClosingDuringAJobWithYesCancelsWaitsServingTheJobThenQuits) {
  MainWindow main(window, catalogue, flags, options);
  main.OnInitDialog();
  AddVideo("PRG001", "MOV001.MOD");
  AddVideo("PRG001", "MOV002.MOD");
  main.FillFileList();
  window.QueueAnswers({true});
  window.SetCheck(IDC_DEMUX, true);  // read back after the wait
  window.OnStatus(0, "Copying", [&] { window.Post([&] { main.OnClose(); }); });

  main.OnCommand(IDC_COPY);
  // Waits for the quit and not for a box, because a cancelled job shows none.
  ASSERT_TRUE(window.ServeUntil([&] { return window.QuitCount() > 0; }));

  EXPECT_EQ(flags.cancelRequested, 1);
  // The quit may come only after the job has finished, so the flag must be back at 0 here.
  EXPECT_EQ(flags.copyInProgress, 0);
  EXPECT_THAT(window.Statuses(0), ElementsAre("On Camera", "Copying"));
  EXPECT_THAT(window.Statuses(1), ElementsAre("On Camera"));
  // The clip that was being copied leaves no file under its final name.
  EXPECT_FALSE(platform::FileExists(Dest("MOV001001.MPG")));
  // The job's last window calls were carried out during the wait, before the quit.
  EXPECT_LT(IndexOf("AskYesNo Confirm Exit"), IndexOf("Enable 1003 1"));
  // The job gives the controls back from its own thread, through the window. If the closing only
  // blocked until that thread ended, without serving such calls, each would wait for the other.
  EXPECT_LT(IndexOf("Enable 1003 1"), IndexOf("Quit"));
  EXPECT_THAT(window.Messages(), IsEmpty());
  EXPECT_EQ(options.demux, 1);
}

TEST_F(MainWindowTest, RescanFillsTheListOnlyAfterTheScanAndIgnoresCommandsMeanwhile) {
  MainWindow main(window, catalogue, flags, options);
  main.OnInitDialog();
  // Holds the scan back until the window thread has sent its commands, so these are sure to arrive
  // during the scan. Atomic, because two threads use it.
  std::atomic<bool> release{false};
  window.ReplaceScan([&] {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    FileEntry entry;
    entry.sourcePath = "E:\\SD_VIDEO\\PRG001\\MOV001.MOD";
    entry.fileName = "MOV001.MOD";
    entry.folderName = "PRG001";
    // The same entry twice, with another path given to the second on the next line. No file exists
    // behind either, and the list still shows them.
    catalogue.entries = {entry, entry};
    catalogue.entries[1].sourcePath = "E:\\SD_VIDEO\\PRG001\\MOV002.MOD";
    // Tells the window that the scan is finished. The window sets it back to 0 afterwards, which
    // is checked below and lets the next scan start afresh.
    flags.scanDone = 1;
  });
  window.WhileScanning([&] {
    main.OnCommand(IDC_COPY);
    main.OnCommand(IDC_RESCAN);
    // The window cannot go while its scan is running, so this request is held and must lead to
    // exactly one quit later.
    main.OnClose();  // a quit request during the scan
    release = true;
  });

  main.OnCommand(IDC_RESCAN);

  // The scan started by the first Rescan is the only one; the Rescan sent during it is dropped,
  // not queued.
  EXPECT_EQ(window.CallsStartingWith("RunScanWindow").size(), 1u);
  EXPECT_THAT(window.CallsStartingWith("Enable 1003"), IsEmpty()) << "no job started";
  EXPECT_EQ(window.QuitCount(), 1) << "the quit request is kept";
  EXPECT_EQ(flags.scanDone, 0);
  EXPECT_LT(IndexOf("ScanWindowClosed"), IndexOf("InsertRow 0 E:\\SD_VIDEO\\PRG001\\MOV001.MOD"));
  EXPECT_EQ(window.RowCount(), 2);
  EXPECT_EQ(window.Cell(1, 2), "On Camera");
  // Filling the list again replaces its rows only. The five columns come from the opening.
  EXPECT_EQ(window.CallsStartingWith("InsertColumn").size(), 5u) << "columns once";
}

TEST_F(MainWindowTest, RescanKeepsTheChecksOfFilesStillListed) {
  AddVideo("PRG001", "MOV001.MOD", "a");
  AddVideo("PRG001", "MOV002.MOD", "b");
  AddVideo("PRG001", "MOV003.MOD", "c");
  MainWindow main(window, catalogue, flags, options);
  main.OnInitDialog();
  // Rows 0 and 2 are unchecked and row 1 stays checked, so a check kept by row number and one kept
  // by file give different results once the order changes.
  window.SetRowChecked(0, false);  // the user's choice
  window.SetRowChecked(2, false);
  const std::vector<FileEntry> before = catalogue.entries;
  // The rescan finds MOV002 gone, the others, and a new MOV004.
  window.ReplaceScan([&] {
    // The last two entries change places, and the changed path below makes the old MOV002 a file
    // not seen before. By row number, row 1 would be checked and row 2 unchecked; by path it is
    // the other way round, as expected below.
    catalogue.entries = {before[0], before[2], before[1]};
    catalogue.entries[2].sourcePath += ".new";
    flags.scanDone = 1;
  });

  main.OnCommand(IDC_RESCAN);

  ASSERT_EQ(window.RowCount(), 3);
  EXPECT_FALSE(window.IsRowChecked(0)) << "MOV001 stays unchecked";
  EXPECT_FALSE(window.IsRowChecked(1)) << "MOV003 stays unchecked, in its new row";
  EXPECT_TRUE(window.IsRowChecked(2)) << "a file not listed before is checked";
}

TEST_F(MainWindowTest, TheWindowSizeIsKeptOnlyWhereItDiffersFromTheTemplate) {
  struct Case {
    const char* note;
    // The size the user leaves the window at; the width and height below are what the options keep
    // of it, with 0 for a side that is still the template's.
    std::pair<int, int> closedAt;
    int width, height;  // in the options after the close
    const char* lines;  // the settings file's lines after the seven
  };
  const Case cases[] = {
      {"never resized", {MAIN_DIALOG_WIDTH, MAIN_DIALOG_HEIGHT}, 0, 0, ""},
      {"wider and taller", {500, 320}, 500, 320, "WindowWidth 500\r\nWindowHeight 320\r\n"},
      {"only wider", {450, MAIN_DIALOG_HEIGHT}, 450, 0, "WindowWidth 450\r\n"},
  };
  for (const Case& c : cases) {
    test::RecordingWindow fresh;
    // A copy for each pass, so that a size kept in one case does not open the window of the next.
    Options kept = options;
    MainWindow main(fresh, catalogue, flags, kept);
    main.OnInitDialog();
    EXPECT_THAT(fresh.CallsStartingWith("SetWindowSize"), IsEmpty()) << c.note;
    // Comes after the check that opening made no SetWindowSize call, since this one is recorded as
    // well.
    fresh.SetWindowSize(c.closedAt.first, c.closedAt.second);  // the user's resize
    main.OnClose();
    EXPECT_EQ(kept.windowWidth, c.width) << c.note;
    EXPECT_EQ(kept.windowHeight, c.height) << c.note;
    const std::string path = temp.Path(std::string("size.ini"));
    ASSERT_TRUE(SaveSettingsTo(path, kept));
    const std::string saved = test::ReadFile(path);
    // Cuts off everything up to the end of the last fixed line; sizeof counts the closing null,
    // hence the - 1. What is left must be the size lines alone, and nothing for a window that was
    // never resized.
    EXPECT_EQ(saved.substr(saved.find("RenameImageUsingTime 0\r\n") +
                           sizeof "RenameImageUsingTime 0\r\n" - 1),
              c.lines)
        << c.note;

    // The next run opens at the size kept.
    test::RecordingWindow next;
    // Opens a second window with the options just kept, to see the size make the full round.
    MainWindow reopened(next, catalogue, flags, kept);
    reopened.OnInitDialog();
    if (c.width == 0 && c.height == 0) {
      EXPECT_THAT(next.CallsStartingWith("SetWindowSize"), IsEmpty()) << c.note;
    } else {
      // Both sides are always passed, even where only one was kept: for "only wider" the options
      // hold 450 and 0, and the 0 becomes the template's height again.
      EXPECT_THAT(next.CallsStartingWith("SetWindowSize"),
                  ElementsAre("SetWindowSize " + std::to_string(c.closedAt.first) + " " +
                              std::to_string(c.closedAt.second)))
          << c.note;
    }
  }
}

// A volume that comes or goes rescans at once when the window is idle, and only after a
// scan or a job that is running then.
TEST_F(MainWindowTest, AVolumeChangeRescansWhenIdleAndOnceAJobOrScanHasEnded) {
  enum class When { Idle, DuringScan, DuringJob, AfterClosing };
  struct Case {
    When when;
    // DuringScan counts two because the Rescan command starts the first scan, and the volume
    // change that arrives during it is made up for by one more.
    std::size_t scans;  // RunScanWindow calls after the change
    const char* note;
  };
  const Case cases[] = {
      {When::Idle, 1, "as the Rescan command"},
      {When::DuringScan, 2, "the running scan, then one more"},
      {When::DuringJob, 1, "after the job's box"},
      {When::AfterClosing, 0, "the program is ending"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    test::RecordingWindow fresh;
    catalogue.entries.clear();
    AddStill("100JVC", "PIC_0001.JPG", "s");
    const std::vector<FileEntry> card = catalogue.entries;
    MainWindow main(fresh, catalogue, flags, options);
    main.OnInitDialog();
    // The scan finds the same card again, so every refill ends with one row, however many scans
    // there were.
    fresh.ReplaceScan([&] {
      catalogue.entries = card;
      flags.scanDone = 1;
    });
    // On the window thread while the first scan's window is up, whether or not its
    // thread has finished yet: the window has not seen it end.
    bool changed = false;
    // The hook also runs during the scan that the change brings about. Without the changed flag it
    // would report a new change each time, and the rescans would go on.
    fresh.WhileScanning([&] {
      if (c.when == When::DuringScan && !changed) {
        changed = true;
        main.OnVolumesChanged();
      }
    });

    switch (c.when) {
      case When::Idle: main.OnVolumesChanged(); break;
      case When::DuringScan: main.OnCommand(IDC_RESCAN); break;
      case When::DuringJob:
        fresh.OnStatus(0, "Copying", [&] {
          fresh.Post([&] {
            main.OnVolumesChanged();
            // The change has just been reported, but the job is still reading the card, so the
            // scan has to wait.
            EXPECT_THAT(fresh.CallsStartingWith("RunScanWindow"), IsEmpty())
                << "not during the job";
          });
        });
        // Starts the job whose Copying status triggers the hook above. The hook is set first, or
        // the status could pass before it is in place.
        main.OnCommand(IDC_COPY);
        ASSERT_TRUE(
            fresh.ServeUntil([&] { return !fresh.CallsStartingWith("RunScanWindow").empty(); }));
        {
          // One copy of the calls serves both searches, so that the two positions can be compared.
          const Strings calls = fresh.Calls();
          EXPECT_LT(std::find(calls.begin(), calls.end(), "ShowMessage Success"),
                    std::find(calls.begin(), calls.end(), "RunScanWindow"));
        }
        break;
      case When::AfterClosing:
        main.OnClose();
        // The window has already asked to quit; a scan now would only hold up the end of the
        // program.
        main.OnVolumesChanged();
        break;
    }

    EXPECT_EQ(fresh.CallsStartingWith("RunScanWindow").size(), c.scans);
    // With two scans this is 3: one clearing at the opening and one after each scan.
    if (c.scans > 0) {
      // Each scan refills the list (the first fill is the opening's).
      EXPECT_EQ(fresh.CallsStartingWith("DeleteAllRows").size(), c.scans + 1);
      EXPECT_EQ(fresh.RowCount(), 1);
      EXPECT_EQ(flags.scanDone, 0);
    }
    // Only the DuringJob pass makes this copy. In the others there is no such file, and remove
    // just returns false.
    std::filesystem::remove(Dest("PIC_100_001.JPG"));
  }
}

TEST_F(MainWindowTest, DestroyingTheWindowWaitsForARunningJob) {
  AddVideo("PRG001", "MOV001.MOD");
  {
    // The inner block ends the window's life right after Copy, without a ServeUntil. The
    // destructor has to let the job finish and serve its window calls meanwhile; the job is not
    // cancelled, so its row reaches Done and its box is shown.
    MainWindow main(window, catalogue, flags, options);
    main.OnInitDialog();
    main.OnCommand(IDC_COPY);
  }
  EXPECT_EQ(flags.copyInProgress, 0);
  EXPECT_THAT(window.Statuses(0), ElementsAre("On Camera", "Copying", "Verifying", "Done"));
  EXPECT_EQ(window.Messages().at(0).first, "Success");
}

// With Subfolder per Day each copy goes into its day's folder, and the statuses follow the
// check box: copies in the day folders are not in the flat folder.
TEST_F(MainWindowTest, TheCheckBoxPutsTheCopiesInDayFoldersAndTheStatusesFollowIt) {
  // Noon is far from midnight on either side, so the day in the folder name is not in doubt.
  const std::uint64_t noon = test::FileTimeOf(2006, 9, 1, 12, 0, 0);
  AddStill("100JVC", "PIC_0001.JPG", "s");
  ASSERT_TRUE(platform::WriteTimes(catalogue.entries[0].sourcePath, {noon, noon, noon}));
  MainWindow main(window, catalogue, flags, options);
  main.OnInitDialog();
  EXPECT_FALSE(window.Checked(IDC_SUBFOLDER_PER_DAY));
  window.SetText(IDC_DESTINATION, destination);
  main.OnCommand(IDC_DESTINATION);
  window.SetCheck(IDC_SUBFOLDER_PER_DAY, true);
  main.OnCommand(IDC_SUBFOLDER_PER_DAY);
  EXPECT_EQ(options.subfolderPerDay, 1);
  main.OnCommand(IDC_COPY);
  ASSERT_TRUE(window.ServeUntil([&] { return window.Messages().size() == 1; }));
  ASSERT_EQ(window.Messages()[0].first, "Success");
  // The folder is named after the day of the card file's time, 1 September 2006, and not after the
  // day of the copy.
  EXPECT_EQ(test::ReadFile(
                Dest(std::string("2006-09-01") + platform::kPathSeparator + "PIC_100_001.JPG")),
            "s");
  EXPECT_FALSE(platform::FileExists(Dest("PIC_100_001.JPG")));
  // The job left Done in the cell. Filling the list looks at the destination again and finds the
  // copy in its day folder.
  main.FillFileList();
  EXPECT_EQ(window.Cell(0, 2), "Already Copied");

  window.SetCheck(IDC_SUBFOLDER_PER_DAY, false);
  // The command alone brings the cells up to date, with no scan or refill by the test. The flat
  // folder holds no copy, so the row is On Camera and checked again.
  main.OnCommand(IDC_SUBFOLDER_PER_DAY);
  EXPECT_EQ(window.Cell(0, 2), "On Camera");
  EXPECT_TRUE(window.IsRowChecked(0));
  window.SetCheck(IDC_SUBFOLDER_PER_DAY, true);
  main.OnCommand(IDC_SUBFOLDER_PER_DAY);
  EXPECT_EQ(window.Cell(0, 2), "Already Copied");
}

// A card copied once and scanned again with a clip added: the copied rows show Already
// Copied and are unchecked, and Copy copies the new clip alone without a question. In
// another destination nothing is Already Copied; typing the first one back shows it again.
TEST_F(MainWindowTest, ACardCopiedBeforeCopiesOnlyItsNewClip) {
  AddStill("100JVC", "PIC_0001.JPG", "s");
  AddVideo("PRG001", "MOV001.MOD");
  std::vector<FileEntry> card = catalogue.entries;
  MainWindow main(window, catalogue, flags, options);
  main.OnInitDialog();
  window.SetText(IDC_DESTINATION, destination);
  main.OnCommand(IDC_DESTINATION);
  main.OnCommand(IDC_COPY);
  ASSERT_TRUE(window.ServeUntil([&] { return window.Messages().size() == 1; }));
  ASSERT_EQ(window.Messages()[0].first, "Success");
  // Kept to show at the end that the second job did not write this copy anew.
  const std::string stillCopy = test::ReadFile(Dest("PIC_100_001.JPG"));

  AddVideo("PRG001", "MOV002.MOD");
  // Each row is compared with the destination as the list fills: the two copied files are found
  // there and unchecked, and the new clip stays checked.
  main.FillFileList();
  EXPECT_EQ(window.Cell(0, 2), "Already Copied");
  EXPECT_EQ(window.Cell(1, 2), "Already Copied");
  EXPECT_EQ(window.Cell(2, 2), "On Camera");
  EXPECT_FALSE(window.IsRowChecked(0));
  EXPECT_FALSE(window.IsRowChecked(1));
  EXPECT_TRUE(window.IsRowChecked(2));

  main.OnCommand(IDC_COPY);
  ASSERT_TRUE(window.ServeUntil([&] { return window.Messages().size() == 2; }));
  EXPECT_EQ(window.Messages()[1].first, "Success");
  // The two earlier copies are in the destination, but their rows are unchecked, so the job does
  // not meet their names and has nothing to ask.
  EXPECT_THAT(window.Questions(), IsEmpty());
  // The rows left out keep the status from the last fill; only the row that was copied changes to
  // Done.
  EXPECT_EQ(window.Cell(0, 2), "Already Copied");
  EXPECT_EQ(window.Cell(2, 2), "Done");
  EXPECT_TRUE(platform::FileExists(Dest("MOV001002.MPG")));
  EXPECT_EQ(test::ReadFile(Dest("PIC_100_001.JPG")), stillCopy);
  // The job's end reaches the window after its box: the list asks for pictures again then.
  ASSERT_TRUE(
      window.ServeUntil([&] { return window.Calls().back().rfind("ShowRowPictures", 0) == 0; }));

  // Browse to another folder: nothing has been copied there.
  const std::string other = temp.Path("other");
  // The folder is created empty, so nothing in it can match a row.
  platform::CreateFolders(other);
  window.SetFolderChoice(other);
  main.OnCommand(IDC_BROWSE);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(window.Cell(row, 2), "On Camera") << row;
    EXPECT_TRUE(window.IsRowChecked(row)) << row;
  }
  // The first folder typed back in: all three are there now.
  window.SetText(IDC_DESTINATION, destination);
  // The rows are judged by what the folder holds now, not by what was copied last: the new clip,
  // too, is Already Copied here.
  main.OnCommand(IDC_DESTINATION);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(window.Cell(row, 2), "Already Copied") << row;
    EXPECT_FALSE(window.IsRowChecked(row)) << row;
  }

  // A copy deleted, another cut shorter: those entries are new again at the next scan.
  std::filesystem::remove(Dest("PIC_100_001.JPG"));
  // The name alone is not enough: a file of that name with the wrong size does not count as the
  // copy, so its row is checked again.
  std::filesystem::resize_file(Dest("MOV001002.MPG"), 100);
  main.FillFileList();
  EXPECT_EQ(window.Cell(0, 2), "On Camera");
  EXPECT_EQ(window.Cell(1, 2), "Already Copied");
  EXPECT_EQ(window.Cell(2, 2), "On Camera");
  EXPECT_TRUE(window.IsRowChecked(0));
  EXPECT_FALSE(window.IsRowChecked(1));
}

// Rows unchecked by the user are left as they are: no copy, no status change.
TEST_F(MainWindowTest, UncheckedRowsAreLeftUntouchedAndNoneCheckedIsNothingToCopy) {
  AddStill("100JVC", "PIC_0001.JPG", "s");
  AddStill("100JVC", "PIC_0002.JPG", "t");
  MainWindow main(window, catalogue, flags, options);
  main.OnInitDialog();
  window.SetText(IDC_DESTINATION, destination);
  main.OnCommand(IDC_DESTINATION);
  // Comes after the destination has been set, because a new destination works out the checks again
  // and could undo this one.
  window.SetRowChecked(0, false);
  main.OnCommand(IDC_COPY);
  ASSERT_TRUE(window.ServeUntil([&] { return window.Messages().size() == 1; }));
  EXPECT_THAT(window.Statuses(0), ElementsAre("On Camera"));
  EXPECT_THAT(window.Statuses(1), ElementsAre("On Camera", "Copying", "Verifying", "Done"));
  EXPECT_FALSE(platform::FileExists(Dest("PIC_100_001.JPG")));

  // Row 0 is still unchecked from before, so now no row is left for the job, and Copy ends in the
  // refusal for that.
  window.SetRowChecked(1, false);
  main.OnCommand(IDC_COPY);
  ASSERT_TRUE(window.ServeUntil([&] { return window.Messages().size() == 2; }));
  EXPECT_EQ(window.Messages()[1].first, "Nothing to Copy");
  EXPECT_THAT(window.Messages()[1].second, ::testing::StartsWith("No file is checked."));
  // Through both jobs the row has kept the single status it got when the list was filled.
  EXPECT_THAT(window.Statuses(0), ElementsAre("On Camera"));
}

}  // namespace
}  // namespace camdrop
