// camdrop-cli check-aspect / fix-aspect: the widescreen test and the aspect patch on files.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "aspect/in_place_repair.h"
#include "aspect/mpeg2_video_file.h"
#include "aspect/widescreen.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/file_loop.h"
#include "cli/progress_line.h"

namespace camdrop::cli {
namespace {

// Each of the two subcommands has its own instance, filled while the command line is parsed and
// read once the command runs. Only fix-aspect binds an option to force, so for check-aspect it
// keeps its default.
struct AspectArguments {
  std::vector<std::string> files;
  bool quiet = false;
  bool force = false;
};

// The verdict on a video does not touch the exit status: marked files still end in kAllDone, and
// only a file that ReportUnreadable rejects turns the result into kNothingToDo. The loop goes on
// after such a file, so the others still get their verdict.
int CheckAspect(const AspectArguments& arguments) {
  int unreadable = 0, marked = 0;
  for (const auto& path : arguments.files) {
    if (ReportUnreadable(path)) {
      ++unreadable;
      continue;
    }
    // The test answers only yes or no and has no value for a file that cannot be read, which is
    // why the unreadable ones are taken out above.
    bool wide = IsMislabelledWidescreen(path);
    if (wide) ++marked;
    if (!arguments.quiet) {
      std::printf("%s: %s\n", path.c_str(),
                  wide ? "widescreen labelled 4:3, needs the aspect fix"
                       : "not a widescreen video labelled 4:3");
    }
  }
  // The total is the number of files named, unreadable ones included: with three files, one of
  // them unreadable and one marked, this prints "1 of 3 files".
  if (arguments.quiet) {
    std::printf("%d of %zu files widescreen labelled 4:3\n", marked, arguments.files.size());
  }
  std::fflush(stdout);
  return unreadable > 0 ? kNothingToDo : kAllDone;
}

constexpr const char* kNotMpeg2Video = "not an MPEG-2 video; the file is unchanged";

// Zero takes the plural too: "0 sequence headers", "1 sequence header", "2 sequence headers".
std::string Headers(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " sequence header" : " sequence headers");
}

// What a repair stopped halfway has done, and that another run finishes it.
std::string PartDone(const InPlaceRepair& repair) {
  // The noun follows the number of headers to change, not the number done: 1 of 5 gives "1 of 5
  // sequence headers rewritten".
  return std::to_string(repair.rewritten) + " of " + Headers(repair.changes) +
         " rewritten; running fix-aspect again finishes the rest";
}

// The repair goes into the file itself, byte by changed byte (aspect/in_place_repair.h):
// no copy beside it, and a stopped repair is finished by another run.
FileResult FixOne(const std::string& path, const AspectArguments& arguments, ProgressLine& line,
                  const CancelFlag& cancel) {
  // The progress line has to be erased before a message is printed, or the text would be mixed up
  // with it on a terminal. The flush puts the message out before the progress is drawn again.
  auto say = [&](const std::string& what) {
    line.Clear();
    std::printf("%s: %s\n", path.c_str(), what.c_str());
    std::fflush(stdout);
  };
  // With or without --force: in a file that is not MPEG-2 video (a ZIP that holds one, say),
  // the bytes of a sequence header are the file's own data.
  switch (TellVideoFile(path)) {
    // The one case that leaves the switch; the others return before anything is written to the
    // file.
    case VideoFileKind::kMpeg2Video: break;
    case VideoFileKind::kOther: say(kNotMpeg2Video); return FileResult::Failed;
    case VideoFileKind::kUnreadable:
      say("could not be read; the file is unchanged");
      return FileResult::Failed;
  }
  // With --force the widescreen test is not run at all. A file left here counts as left alone, not
  // as failed, and is mentioned only without --quiet.
  if (!arguments.force && !IsMislabelledWidescreen(path)) {
    if (!arguments.quiet) {
      say("not a widescreen video labelled 4:3, left as it is (--force changes it anyway)");
    }
    return FileResult::LeftAlone;
  }

  line.StartStep("Fixing Aspect Ratio");
  // The callback holds a reference to the caller's line, so it must not be kept beyond this call.
  const ProgressCallback progress = [&line](int percent) { line.Show(percent); };
  const InPlaceRepair repair = RepairInPlace(path, progress, &cancel);
  // Results that are no failure stay silent under --quiet; failures and interrupts are told
  // regardless. Each case returns, so the result that ForEachFile counts is settled here.
  switch (repair.status) {
    case InPlaceStatus::Repaired:
      if (!arguments.quiet) say(Headers(repair.changes) + " rewritten");
      return FileResult::Done;
    case InPlaceStatus::NothingToDo:
      if (!arguments.quiet) say("every sequence header already says 16:9, nothing to do");
      return FileResult::LeftAlone;
    case InPlaceStatus::NotMpeg2Video: say(kNotMpeg2Video); return FileResult::Failed;
    case InPlaceStatus::NoHeaders:
      say("no MPEG-2 sequence header found; the file is unchanged");
      return FileResult::Failed;
    case InPlaceStatus::CannotOpen:
      say("cannot be opened for writing; the file is unchanged");
      return FileResult::Failed;
    case InPlaceStatus::ReadFailed:
      say("the repair could not read it to the end; the file is unchanged");
      return FileResult::Failed;
    case InPlaceStatus::Cancelled:
      // With nothing rewritten the file is still as it was; from the first header on, the message
      // gives the progress instead, such as "interrupted: 2 of 5 sequence headers rewritten".
      say(repair.rewritten == 0 ? "interrupted; the file is unchanged"
                                : "interrupted: " + PartDone(repair));
      return FileResult::Cancelled;
    case InPlaceStatus::WriteFailed:
      say(repair.rewritten == 0 ? "the repair could not be written; the file is unchanged"
                                : "the repair could not be written: " + PartDone(repair));
      return FileResult::Failed;
    // The new bytes were written but did not read back the same, so this counts as a failure even
    // when every header was rewritten.
    case InPlaceStatus::Differs:
      say("the repair failed: the bytes read back from the disk are not those written (" +
          Headers(repair.rewritten) +
          " rewritten); the disk may be damaging what is "
          "written to it (on a sound disk, fix-aspect --force rewrites them)");
      return FileResult::Failed;
    case InPlaceStatus::Unverified:
      say("the repair could not be read back from the disk to check it (" +
          Headers(repair.rewritten) + " rewritten)");
      return FileResult::Failed;
  }
  // Reached only with a status that no case above names; it then counts as a failure.
  return FileResult::Failed;
}

int FixAspect(const AspectArguments& arguments) {
  const FileCounts counts = ForEachFile(
      arguments.files, [&](const std::string& path, ProgressLine& line, const CancelFlag& cancel) {
        return FixOne(path, arguments, line, cancel);
      });
  // A single file without --quiet has had its own line from FixOne, so the totals would add
  // nothing. With --quiet, several files or an interrupt they are needed.
  if (arguments.quiet || arguments.files.size() > 1 || counts.interrupted != 0) {
    std::printf("%s%d fixed, %d left as they were, %d failed\n",
                counts.interrupted != 0 ? "Interrupted: " : "", counts.done, counts.leftAlone,
                counts.failed);
  }
  std::fflush(stdout);
  return ExitStatusOf(counts);
}

}  // namespace

void AddAspectCommands(CLI::App& app) {
  // The options write straight into this object's fields after this function has returned. The
  // callback's copy of the shared pointer keeps it alive until then.
  auto check = std::make_shared<AspectArguments>();
  CLI::App* checkCommand = app.add_subcommand(
      "check-aspect", "Say for each video whether it is widescreen but labelled 4:3.");
  checkCommand->add_option("FILE", check->files, "MPEG-2 video files (MOD, MPG)")->required();
  checkCommand->add_flag("--quiet,-q", check->quiet,
                         "Print only failures and how many need the aspect fix");
  RunsAs(*checkCommand, [check] { return CheckAspect(*check); });

  auto fix = std::make_shared<AspectArguments>();
  CLI::App* fixCommand = app.add_subcommand(
      "fix-aspect",
      "Make every sequence header of each widescreen video labelled 4:3 say 16:9 (as a copy "
      "job repairs its copies); other videos are left as they are.");
  fixCommand->add_option("FILE", fix->files, "MPEG-2 video files to repair")->required();
  fixCommand->add_flag("--force", fix->force,
                       "Make every video say 16:9, also those the widescreen test does not mark");
  fixCommand->add_flag("--quiet,-q", fix->quiet, "Print only failures and the summary");
  RunsAs(*fixCommand, [fix] { return FixAspect(*fix); });
}

}  // namespace camdrop::cli
