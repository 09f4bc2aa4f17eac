// camdrop-cli check-aspect / fix-aspect: the widescreen test and the aspect patch on files.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "aspect/aspect_patch.h"
#include "aspect/widescreen.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/file_facts.h"
#include "cli/interrupt.h"
#include "cli/progress_line.h"
#include "copy/file_copy.h"
#include "copy/file_times.h"
#include "platform/platform.h"

namespace camdrop::cli {
namespace {

struct AspectArguments {
  std::vector<std::string> files;
  bool quiet = false;
  bool force = false;
};

bool CanRead(const std::string& path) {
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

int CheckAspect(const AspectArguments& arguments) {
  int failed = 0, marked = 0;
  for (const auto& path : arguments.files) {
    if (!CanRead(path)) {
      std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
      ++failed;
      continue;
    }
    bool wide = IsMislabelledWidescreen(path);
    if (wide) ++marked;
    if (!arguments.quiet) {
      std::printf("%s: %s\n", path.c_str(),
                  wide ? "widescreen labelled 4:3, needs the aspect fix"
                       : "not a widescreen video labelled 4:3");
    }
  }
  if (arguments.quiet) {
    std::printf("%d of %zu files widescreen labelled 4:3\n", marked, arguments.files.size());
  }
  std::fflush(stdout);
  return failed > 0 ? kSomeFailed : kAllDone;
}

enum class FixResult { Fixed, LeftAlone, Failed, Cancelled };

// The repair goes to a copy beside the file, which replaces it once it is repaired and
// flushed: an interrupted or failed repair leaves the file as it was, never half changed.
FixResult FixOne(const std::string& path, const AspectArguments& arguments, ProgressLine& line,
                 const CancelFlag& cancel) {
  auto say = [&](const std::string& what) {
    line.Clear();
    std::printf("%s: %s\n", path.c_str(), what.c_str());
    std::fflush(stdout);
  };
  if (!CanRead(path)) {
    say("cannot be opened for reading");
    return FixResult::Failed;
  }
  if (!arguments.force && !IsMislabelledWidescreen(path)) {
    if (!arguments.quiet) {
      say("not a widescreen video labelled 4:3, left as it is (--force changes it anyway)");
    }
    return FixResult::LeftAlone;
  }

  const ProgressCallback progress = [&line](int percent) { line.Show(percent); };
  const std::string repaired = PartialCopyPath(path);
  line.StartStep("Copying");
  CopyResult copied = CopyFileWithProgress(path, repaired, progress, &cancel).result;
  if (copied == CopyResult::Cancelled || IsCancelled(&cancel)) {
    platform::RemoveFile(repaired);
    return FixResult::Cancelled;
  }
  if (copied != CopyResult::Copied) {
    say("cannot be copied for the repair (is the folder writable, the disk full?)");
    return FixResult::Failed;
  }

  line.StartStep("Fixing Aspect Ratio");
  PatchOutcome outcome = PatchSequenceHeaders(repaired, progress, &cancel);
  unsigned long long headers = outcome.headersWritten;
  FixResult result = FixResult::Fixed;
  if (outcome.cancelled || IsCancelled(&cancel)) {
    result = FixResult::Cancelled;
  } else if (!outcome.opened || outcome.readFailed) {
    say("the repair could not read it to the end; the file is unchanged");
    result = FixResult::Failed;
  } else if (outcome.writeFailed) {
    say("the repair could not be written; the file is unchanged");
    result = FixResult::Failed;
  } else if (headers == 0) {
    say("no MPEG-2 sequence header found; the file is unchanged");
    result = FixResult::Failed;
  } else {
    // The copy's times are the file's own, as an in-place change would keep them.
    CopyFileTimes(path, repaired);
    if (!platform::MoveReplacing(repaired, path)) {
      say("the repaired file could not replace it; the file is unchanged");
      result = FixResult::Failed;
    }
  }
  if (result != FixResult::Fixed) {
    platform::RemoveFile(repaired);
    return result;
  }
  if (!arguments.quiet) {
    say(std::to_string(headers) + (headers == 1 ? " sequence header" : " sequence headers") +
        " rewritten");
  }
  return FixResult::Fixed;
}

int FixAspect(const AspectArguments& arguments) {
  static CancelFlag cancel{0};  // static: the signal handler keeps its address
  CatchInterrupts(cancel);
  ProgressLine line(ProgressTerminal());
  std::uint64_t bytes = 0;
  for (const std::string& file : arguments.files) bytes += FileLength(file).value_or(0);
  line.StartJob(static_cast<int>(arguments.files.size()), bytes);

  int fixed = 0, leftAlone = 0, failed = 0;
  for (const auto& path : arguments.files) {
    if (IsCancelled(&cancel)) break;
    line.StartFile(path, FileLength(path).value_or(0));
    FixResult result = FixOne(path, arguments, line, cancel);
    line.Clear();
    line.FinishFile();
    if (result == FixResult::Cancelled) break;
    fixed += result == FixResult::Fixed;
    leftAlone += result == FixResult::LeftAlone;
    failed += result == FixResult::Failed;
  }

  int interrupted = InterruptedStatus();
  if (arguments.quiet || arguments.files.size() > 1 || interrupted != 0) {
    std::printf("%s%d fixed, %d left as they were, %d failed\n",
                interrupted != 0 ? "Interrupted: " : "", fixed, leftAlone, failed);
  }
  std::fflush(stdout);
  if (interrupted != 0) return interrupted;
  return failed > 0 ? kSomeFailed : kAllDone;
}

}  // namespace

void AddAspectCommands(CLI::App& app) {
  auto check = std::make_shared<AspectArguments>();
  CLI::App* checkCommand = app.add_subcommand(
      "check-aspect", "Say for each video whether it is widescreen but labelled 4:3.");
  checkCommand->add_option("FILE", check->files, "MPEG-2 video files (MOD, MPG)")->required();
  checkCommand->add_flag("--quiet,-q", check->quiet,
                         "Print only failures and how many need the aspect fix");
  checkCommand->callback([check] {
    if (int status = CheckAspect(*check); status != 0) throw CLI::RuntimeError(status);
  });

  auto fix = std::make_shared<AspectArguments>();
  CLI::App* fixCommand = app.add_subcommand(
      "fix-aspect",
      "Make every sequence header of each widescreen video labelled 4:3 say 16:9 (as a copy "
      "job repairs its copies); other videos are left as they are.");
  fixCommand->add_option("FILE", fix->files, "MPEG-2 video files to repair")->required();
  fixCommand->add_flag("--force", fix->force,
                       "Make every video say 16:9, also those the widescreen test does not mark");
  fixCommand->add_flag("--quiet,-q", fix->quiet, "Print only failures and the summary");
  fixCommand->callback([fix] {
    if (int status = FixAspect(*fix); status != 0) throw CLI::RuntimeError(status);
  });
}

}  // namespace camdrop::cli
