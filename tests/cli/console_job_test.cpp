// The copy job on a console: what reaches standard output and standard error for each
// event, with and without --quiet, written to real files.
#include "cli/console_job.h"

#include <gtest/gtest.h>

#include "app/job_texts.h"
#include "cli/progress_line.h"
#include "support/temp_dir.h"

namespace camdrop::cli {
namespace {

using test::ReadFile;
using test::TempDir;

// One window whose two streams are files of a temporary folder.
struct Console {
  // Declared first because the paths and streams below are initialised from it in this order. It
  // is also destroyed last, after the destructor has closed both files in it.
  TempDir dir;
  std::string outPath = dir.Path("out.txt"), errorsPath = dir.Path("errors.txt");
  // Binary mode keeps each "\n" as one byte on Windows too, so the files compare equal to the
  // literals in the tests.
  std::FILE* out = std::fopen(outPath.c_str(), "wb");
  std::FILE* errors = std::fopen(errorsPath.c_str(), "wb");

  ~Console() { Close(); }
  // The settings only borrow the two streams, which this struct closes. A job must have told
  // everything it has to tell before Close is called.
  ConsoleSettings Settings(bool quiet) const {
    ConsoleSettings settings;
    settings.out = out;
    settings.errors = errors;
    settings.quiet = quiet;
    settings.answer = OverwriteAnswer::Decline;
    return settings;
  }
  // Closing flushes what is still buffered, so the tests call this before they read the files
  // back. Setting both pointers to null lets the destructor call it again without closing a stream
  // twice.
  void Close() {
    if (out != nullptr) std::fclose(out);
    if (errors != nullptr) std::fclose(errors);
    out = errors = nullptr;
  }
};

// What the copy job tells of two entries: the first is copied, the second fails with a
// reason.
void RunJob(ConsoleJob& job) {
  job.JobStarted();
  job.StepStarted(0, EntryStep::Copying);
  // Halfway through the first file. The expected texts hold no line for it: progress must not end
  // up among the status lines.
  job.Progress(50);
  job.EntryFinished(0, EntryStatus::Done, {});
  job.StepStarted(1, EntryStep::Copying);
  job.EntryFinished(1, EntryStatus::Failed, "the destination disk is full");
  CopyJobSummary summary;
  // The counts have to agree with the events above: 2 entries, 1 done and 1 failed give "1 of 2
  // files could not be copied".
  summary.entries = 2;
  summary.end = JobEnd::Incomplete;
  summary.done = summary.failed = 1;
  // This name differs on purpose from the row's own, PIC_0001.JPG. The closing lines must show the
  // name the summary carries, while the status lines show the path the job was made with.
  summary.failures = {{"PIC_100_001.JPG", "the destination disk is full"}};
  job.JobEnded(summary);
}

TEST(ConsoleJobTest, StatusLinesFailureReasonsAndQuiet) {
  struct Case {
    bool quiet;
    const char* out;
  } cases[] = {
      {false,
       "@: Copying\n@: Done\ncard/DCIM/100JVCGR/PIC_0001.JPG: Copying\n"
       "card/DCIM/100JVCGR/PIC_0001.JPG: Failed (the destination disk is full)\n"
       // The box's words, in lines for a terminal: no breaks within its sentences.
       "Copy Incomplete: 1 of 2 files could not be copied; their status says \"Failed\". "
       "Keep the original files on your camcorder until they have been copied.\n"
       "  PIC_100_001.JPG: the destination disk is full\n"},
      {true, "card/DCIM/100JVCGR/PIC_0001.JPG: Failed (the destination disk is full)\n"},
  };
  for (const Case& c : cases) {
    Console console;
    // A real file of 5 bytes, which is where the 5 of DoneBytes below comes from. The second path
    // is never written: its entry only fails, so it adds nothing to the bytes done.
    std::string video = console.dir.Write("card/SD_VIDEO/PRG001/MOV001.MOD", "12345");
    ConsoleJob job(console.Settings(c.quiet), {video, "card/DCIM/100JVCGR/PIC_0001.JPG"});
    RunJob(job);
    EXPECT_EQ(job.DoneFiles(), 1);
    EXPECT_EQ(job.DoneBytes(), 5u);
    EXPECT_EQ(job.FailedFiles(), 1);
    console.Close();
    std::string expected = c.out;
    // The temporary folder's path is known only at run time, so "@" stands for the video's path in
    // the expected text. The search resumes behind the inserted path; otherwise an "@" within that
    // path would be replaced again, without end. The quiet text has no "@", so its loop ends at
    // the first search.
    for (std::size_t at = 0; (at = expected.find("@", at)) != std::string::npos;) {
      expected.replace(at, 1, video);
      at += video.size();
    }
    EXPECT_EQ(ReadFile(console.outPath), expected) << "quiet " << c.quiet;
    // A file that fails is part of the job's result, so its reason belongs on standard output and
    // standard error stays empty, quiet or not.
    EXPECT_EQ(ReadFile(console.errorsPath), "") << "quiet " << c.quiet;
  }
}

// A type that the copy settles is a line of its row; --quiet leaves it out.
TEST(ConsoleJobTest, ATypeTheCopyFoundIsALineOfItsRow) {
  for (bool quiet : {false, true}) {
    Console console;
    ConsoleJob job(console.Settings(quiet), {"card/SD_VIDEO/PRG001/MOV001.MOD"});
    // Only the 16:9 mark is set. That alone must give "Video (16:9)", on a line between the two
    // steps that surround the change.
    FileEntry found;
    found.says16By9 = true;
    job.StepStarted(0, EntryStep::Copying);
    job.EntryTypeChanged(0, found);
    job.StepStarted(0, EntryStep::Verifying);
    console.Close();
    EXPECT_EQ(ReadFile(console.outPath), quiet ? ""
                                               : "card/SD_VIDEO/PRG001/MOV001.MOD: Copying\n"
                                                 "card/SD_VIDEO/PRG001/MOV001.MOD: Video (16:9)\n"
                                                 "card/SD_VIDEO/PRG001/MOV001.MOD: Verifying\n");
  }
}

TEST(ConsoleJobTest, RefusalsGoToStandardErrorOnOneLineNamingTheProgram) {
  struct Case {
    Refusal::Kind kind;
    const char* errors;
  } cases[] = {
      {Refusal::Kind::NothingToCopy,
       "camdrop-cli: No camcorder files were found. Connect the camcorder, or name its folder "
       "with --card.\n"},
      {Refusal::Kind::DestinationMissing,
       "camdrop-cli: The destination folder \"\" does not exist. Name another folder with "
       "--to.\n"},
      {Refusal::Kind::DestinationBusy,
       "camdrop-cli: Camdrop is already copying into this folder. Wait until that copy has "
       "finished, or choose another folder.\n"},
      // The pattern is the refusal's folder, empty here.
      {Refusal::Kind::BadFolderPattern,
       "camdrop-cli: The folder pattern is empty. Give another pattern with --folders (for "
       "example %Y-%m-%d), or change FolderPattern in the settings file.\n"},
  };
  for (const Case& c : cases) {
    for (bool quiet : {false, true}) {
      Console console;
      ConsoleJob job(console.Settings(quiet), {});
      // Only the kind is given, so the refusal's other members keep their defaults. That is why
      // the missing destination folder is quoted as "" in the expected text.
      job.JobRefused(Refusal{c.kind});
      console.Close();
      EXPECT_EQ(ReadFile(console.outPath), "");
      // The same text is expected for both values of quiet: a refusal is the only sign that
      // nothing was copied, so --quiet must not hide it.
      EXPECT_EQ(ReadFile(console.errorsPath), c.errors);
    }
  }
}

TEST(ConsoleJobTest, TheEjectIsToldAfterTheSuccessAndACardLeftInOnStandardError) {
  struct Case {
    // Three outcomes come from two fields: not tried, tried with an empty failure (the card is
    // out), and tried with a reason. An empty reason therefore counts as success only when tried
    // is true.
    bool tried;
    const char* failure;
    bool quiet;
    const char* out;
    const char* errors;
  } cases[] = {
      {false, "", false,
       "Success: files have been copied successfully. The original files are "
       "still on your camcorder for you to delete via the camcorder menus.\n",
       ""},
      {true, "", false,
       "Success: files have been copied successfully. The original files are "
       "still on your camcorder for you to delete via the camcorder menus.\n"
       "You can now remove the card.\n",
       ""},
      {true, "", true, "", ""},
      // Quiet or not, a card still in is worth a word, and it is no failure of the copy.
      {true, "the card is still in use", true, "",
       "camdrop-cli: The card could not be ejected: the card is still in use.\n"},
  };
  for (const Case& c : cases) {
    Console console;
    ConsoleJob job(console.Settings(c.quiet), {});
    // A summary left at its defaults ends in success, which is why the loud cases expect the
    // success text. Only the two eject fields vary.
    CopyJobSummary summary;
    summary.ejectTried = c.tried;
    summary.ejectFailure = c.failure;
    job.JobEnded(summary);
    console.Close();
    EXPECT_EQ(ReadFile(console.outPath), c.out) << c.failure << " quiet " << c.quiet;
    EXPECT_EQ(ReadFile(console.errorsPath), c.errors) << c.failure << " quiet " << c.quiet;
  }
}

TEST(ProgressTextTest, FileStepSpeedTimeLeftAndTotals) {
  struct Case {
    // In order: path, step, percent, bytes per second, seconds left, files done and in all, bytes
    // done and in all. So 31.5e6 reads 31.5 MB/s, and 3725 seconds, being 3600 + 2 * 60 + 5, read
    // 1:02:05. Both sizes share the total's unit, so 999'999 of 1'000'000 bytes is "1.0 of 1.0
    // MB". A speed of 0 and a time of -1 mean not known and are left out.
    ProgressFacts facts;
    // The widths sit right at the limits. The full Fixing Aspect Ratio line has 93 characters, so
    // it fits in 94 columns but loses its sizes at 93. Without the file count it has 61, which
    // fits in 62 but not in 61, where the speed goes. At 36 the remaining 37 characters are still
    // too many, and the name shrinks from 10 to 8, dots included.
    std::size_t width;
    const char* text;
  } cases[] = {
      {{"card/SD_VIDEO/PRG001/MOV001.MOD", "Copying", 42, 31.5e6, 12, 3, 24, 1'200'000'000,
        4'000'000'000},
       81,
       "MOV001.MOD  Copying   42%  31.5 MB/s  0:12 left  |  3 of 24 files, 1.2 of 4.0 GB"},
      // Speed and time left are not known in the first moments of a step.
      {{"C:\\card\\PIC_0001.JPG", "Copying", 1, 0, -1, 0, 2, 500, 900},
       80,
       "PIC_0001.JPG  Copying    1%  |  0 of 2 files, 500 of 900 bytes"},
      {{"MOV00F.MOD", "Fixing Aspect Ratio", 100, 2e9, 3725, 1, 1, 999'999, 1'000'000},
       200,
       "MOV00F.MOD  Fixing Aspect Ratio  100%  2000.0 MB/s  1:02:05 left  |  1 of 1 files, "
       "1.0 of 1.0 MB"},
      // Narrower terminals: the job's sizes go first, then its file count, then the speed,
      // the time left and the name's end.
      {{"MOV00F.MOD", "Fixing Aspect Ratio", 50, 2e9, 5, 1, 2, 1'500'000, 2'000'000},
       94,
       "MOV00F.MOD  Fixing Aspect Ratio   50%  2000.0 MB/s  0:05 left  |  1 of 2 files, 1.5 of "
       "2.0 MB"},
      {{"MOV00F.MOD", "Fixing Aspect Ratio", 50, 2e9, 5, 1, 2, 1'500'000, 2'000'000},
       93,
       "MOV00F.MOD  Fixing Aspect Ratio   50%  2000.0 MB/s  0:05 left  |  1 of 2 files"},
      {{"MOV00F.MOD", "Fixing Aspect Ratio", 50, 2e9, 5, 1, 2, 1'500'000, 2'000'000},
       80,
       "MOV00F.MOD  Fixing Aspect Ratio   50%  2000.0 MB/s  0:05 left  |  1 of 2 files"},
      {{"MOV00F.MOD", "Fixing Aspect Ratio", 50, 2e9, 5, 1, 2, 1'500'000, 2'000'000},
       62,
       "MOV00F.MOD  Fixing Aspect Ratio   50%  2000.0 MB/s  0:05 left"},
      {{"MOV00F.MOD", "Fixing Aspect Ratio", 50, 2e9, 5, 1, 2, 1'500'000, 2'000'000},
       61,
       "MOV00F.MOD  Fixing Aspect Ratio   50%  0:05 left"},
      {{"MOV00F.MOD", "Fixing Aspect Ratio", 50, 2e9, 5, 1, 2, 1'500'000, 2'000'000},
       48,
       "MOV00F.MOD  Fixing Aspect Ratio   50%"},
      {{"MOV00F.MOD", "Fixing Aspect Ratio", 50, 2e9, 5, 1, 2, 1'500'000, 2'000'000},
       36,
       "MOV00...  Fixing Aspect Ratio   50%"},
      // A long name is cut, so that the line stays on one terminal row.
      {{"a_very_long_name_of_a_recording_file.MOD", "Demultiplexing", 7, 0, -1, 0, 1, 0, 0},
       200,
       "a_very_long_name_of_a_rec...  Demultiplexing    7%  |  0 of 1 files, 0 of 0 bytes"},
  };
  for (const Case& c : cases) {
    std::string text = ProgressText(c.facts, c.width);
    EXPECT_EQ(text, c.text) << "width " << c.width;
    // Strictly less: a text as long as the terminal is wide already counts as too long, so one
    // column always stays free.
    EXPECT_LT(text.size(), c.width);
  }
}

}  // namespace
}  // namespace camdrop::cli
