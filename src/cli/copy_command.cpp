// camdrop-cli copy: the whole copy job on the catalogue that scan builds, without a window.
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/options.h"
#include "cli/card_roots.h"
#include "cli/commands.h"
#include "cli/console_job.h"
#include "cli/entry_choice.h"
#include "cli/exit_status.h"
#include "cli/interrupt.h"
#include "cli/option_flags.h"
#include "cli/progress_line.h"
#include "cli/settings_in_force.h"
#include "cli/user_message.h"
#include "common/app_flags.h"
#include "copy/already_copied.h"
#include "copy/copy_worker.h"
#include "platform/record_file.h"
#include "scan/camcorder_scan.h"

namespace camdrop::cli {
namespace {

// The optional fields stay empty when their flag is not given, which differs from a "no": an empty
// overwrite leaves the question open, and an empty eject leaves the setting in force. The settings
// pointer must be set before RunCopy, which follows it without a check.
struct CopyArguments {
  const SettingsInForce* settings = nullptr;
  std::vector<std::string> cards;
  std::optional<OverwriteAnswer> overwrite;
  bool quiet = false;
  bool all = false;               // Already Copied entries too
  std::vector<std::string> only;  // patterns of card file names
  std::optional<bool> eject;      // --eject, --no-eject: EjectWhenDone for this run
  OptionFlags flags;
};

// Rounds to whole seconds before splitting them, so that the seconds part cannot come out as 60:
// 119.5 becomes 120 and prints "2 min 00 s", and 125.4 prints "2 min 05 s".
std::string SecondsText(double seconds) {
  if (seconds < 60) return fmt::format("{:.1f} s", seconds);
  auto whole = static_cast<long long>(seconds + 0.5);
  return fmt::format("{} min {:02} s", whole / 60, whole % 60);
}

// The numbers are the entries as they ended, which the job's console counted.
// Entries left out for being copied already are counted only when there are some.
std::string AlreadyCopiedText(int alreadyCopied) {
  // The text brings its own comma, so an empty result drops out of the summary without a trace: "3
  // files copied, 2 already copied, 0 failed" or "3 files copied, 0 failed".
  if (alreadyCopied == 0) return {};
  return fmt::format(", {} already copied", alreadyCopied);
}

// Only the job's end is taken from `summary`, to choose the wording. A declined overwrite gets its
// own sentence, because nothing was copied and the options named there are the way on.
void PrintSummary(const CopyJobSummary& summary, const ConsoleJob& job, double seconds,
                  int alreadyCopied, const std::string& destination) {
  if (summary.end == JobEnd::Declined) {
    std::printf(
        "Nothing copied: the files already there were kept (--overwrite replaces them, "
        "--keep-both copies beside them).\n");
  } else {
    std::printf("%s%d file%s copied%s, %d failed, %s in %s; the copies are in %s\n",
                summary.end == JobEnd::Cancelled ? "Interrupted: " : "", job.DoneFiles(),
                job.DoneFiles() == 1 ? "" : "s", AlreadyCopiedText(alreadyCopied).c_str(),
                job.FailedFiles(), SizeText(job.DoneBytes()).c_str(), SecondsText(seconds).c_str(),
                destination.c_str());
  }
  std::fflush(stdout);
}

// Checks the cards and the destination before the scan, so that a wrong command line fails without
// searching anything. Then come the scan, the choice of entries and the job, each with its own
// early way out.
int RunCopy(const CopyArguments& arguments) {
  const Options run = OptionsOfRun(arguments.flags, arguments.settings->options);
  // Refers into `run`, which therefore has to live to the end of the function.
  const std::string& destination = run.destination;
  if (!CheckCardRoots(arguments.cards)) return kNothingToDo;
  if (destination.empty()) {
    TellUser("No destination folder: give one with --to.");
    return kNothingToDo;
  }
  if (destination.size() > kMaxDestination) {
    TellUser(fmt::format("The destination folder's path is longer than {} characters.",
                         kMaxDestination));
    return kNothingToDo;
  }

  // Set before the scan, so that an interrupt during it stops the job before it starts.
  // Static: the signal handler keeps its address.
  static AppFlags flags;
  CatchInterrupts(flags.cancelRequested);

  // Each --card is searched as a card's root, and nothing else is.
  ScanSources sources =
      arguments.cards.empty() ? DefaultScanSources() : ScanSources{{}, arguments.cards};
  FileCatalogue catalogue;
  ScanCamcorder(catalogue, sources);
  if (int interrupted = InterruptedStatus(); interrupted != 0) {
    // Interrupted during the scan: no question, no job.
    std::printf("Interrupted: nothing copied\n");
    return interrupted;
  }

  ConsoleSettings console;
  console.progress = ProgressTerminal();
  console.quiet = arguments.quiet;
  console.answer = arguments.overwrite;
  std::vector<std::string> files;
  // ConsoleJob finds a file by its entry number, so the paths must be collected in the order of
  // the entries, with none left out.
  for (const FileEntry& entry : catalogue.entries) files.push_back(entry.sourcePath);
  ConsoleJob job(console, files);

  CopyOptions options = CopyOptionsOf(run);
  // Comes after the options are built, so that --eject or --no-eject wins over the setting for
  // this run.
  if (arguments.eject) options.ejectWhenDone = *arguments.eject;
  options.offloadRecord = platform::OffloadRecordPath().value_or(std::string());
  const Choice choice =
      ChooseEntries(catalogue, AlreadyCopiedFrom(catalogue, options.offloadRecord, options),
                    arguments.only, arguments.all);
  // A pattern that matches nothing is most likely mistyped: named, and with nothing else
  // taken, the job does not start.
  for (const std::string& pattern : choice.unmatched) {
    TellUser("No file on the card matches --only '" + pattern + "'.");
  }
  // Stops only when the patterns led to nothing at all. If one pattern matches and another does
  // not, the second is named above and the job goes on with the first; the same holds when the
  // matches are already copied.
  if (choice.taken == 0 && choice.alreadyCopied == 0 && !choice.unmatched.empty()) {
    return kNothingToDo;
  }
  // Counts as success, since the files are where the user wants them. With nothing taken, nothing
  // already copied and no unmatched pattern, neither exit applies and the job itself deals with
  // the empty choice.
  if (choice.taken == 0 && choice.alreadyCopied > 0) {
    // Everything asked for is in the destination already: the job has nothing left to do.
    std::printf("Nothing to copy: %d file%s already copied to %s (--all copies again).\n",
                choice.alreadyCopied, choice.alreadyCopied == 1 ? "" : "s", destination.c_str());
    std::fflush(stdout);
    return kAllDone;
  }
  // Started after the scan and the choice, so the time shown is the job's alone. A steady clock
  // does not jump when the system time is changed.
  auto start = std::chrono::steady_clock::now();
  CopyJobSummary summary = CopyWorker(job, catalogue, options, flags);
  // JobRefused is the place where the reason is told, so no summary follows.
  if (summary.end == JobEnd::Refused) return kNothingToDo;
  PrintSummary(summary, job,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
               choice.alreadyCopied, destination);

  // An interrupt decides the exit status before any failures do, but only after the summary, so
  // that the copies already made are still reported.
  if (int interrupted = InterruptedStatus(); interrupted != 0) return interrupted;
  // Either count is enough to report failure. A declined overwrite also ends in kSomeFailed,
  // because its end is not Done.
  bool anyFailed = summary.failed > 0 || job.FailedFiles() > 0;
  return summary.end != JobEnd::Done || anyFailed ? kSomeFailed : kAllDone;
}

}  // namespace

void AddCopyCommand(CLI::App& app, const SettingsInForce& settings) {
  auto arguments = std::make_shared<CopyArguments>();
  // Only the address is kept and it is used when the command runs, so `settings` has to outlive
  // the parsing.
  arguments->settings = &settings;
  CLI::App* copy = app.add_subcommand(
      "copy", "Copy the camcorder's files into the destination folder, as the Copy button does");
  AddCardOption(*copy, arguments->cards);
  CLI::Option* overwrite =
      copy->add_flag_function(
              "--overwrite,!--no-overwrite",
              [arguments](std::int64_t count) {
                // The negated name arrives as a negative count, so the sign tells the two apart.
                // With both on the command line the last one wins: "--overwrite --no-overwrite"
                // gives Decline.
                arguments->overwrite =
                    count > 0 ? OverwriteAnswer::Replace : OverwriteAnswer::Decline;
              },
              "Answer the question about existing copies (default: ask on a terminal, else No)")
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // Writes the same field as the flag above. The exclusion makes the two together an error, where
  // otherwise one would silently replace the other's answer.
  copy->add_flag_function(
          "--keep-both",
          [arguments](std::int64_t) { arguments->overwrite = OverwriteAnswer::KeepBoth; },
          "Answer the question about existing copies with Keep Both: each copy whose name is "
          "taken gets the next free one (NAME_2.EXT), and nothing is replaced")
      ->excludes(overwrite);
  copy->add_flag("--quiet,-q", arguments->quiet, "Print only failures and the summary");
  copy->add_flag("--all", arguments->all,
                 "Copy also the files that the offload record shows in the destination already "
                 "(default: leave them out)");
  // Without the limit on extra arguments, an option that fills a list would also take the words
  // after its first pattern. Several patterns need the option repeated: --only A --only B.
  copy->add_option("--only", arguments->only,
                   "Copy only the files whose name within the card matches PATTERN (e.g. "
                   "\"SD_VIDEO/PRG001/*\", or \"PIC_*\" for the file's own name; '*' and '?', "
                   "letters without regard to case; repeatable)")
      ->type_name("PATTERN")
      ->allow_extra_args(false);
  // The function runs only when one of the two names is given, so otherwise the field stays empty
  // and RunCopy leaves the setting alone.
  copy->add_flag_function(
          "--eject,!--no-eject", [arguments](std::int64_t count) { arguments->eject = count > 0; },
          "Unmount and eject the card once every file has been copied " +
              ValueInForceNote(settings, "EjectWhenDone"))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  AddOptionFlags(*copy, arguments->flags, settings);
  RunsAs(*copy, [arguments] { return RunCopy(*arguments); });
}

}  // namespace camdrop::cli
