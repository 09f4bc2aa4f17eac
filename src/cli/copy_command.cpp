// camdrop-cli copy: the whole copy job on the catalogue that scan builds, without a window.
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "cli/card_roots.h"
#include "cli/commands.h"
#include "cli/console_job.h"
#include "cli/exit_status.h"
#include "cli/interrupt.h"
#include "cli/option_flags.h"
#include "cli/progress_line.h"
#include "common/app_flags.h"
#include "copy/copy_worker.h"
#include "copy/destination_names.h"
#include "scan/camcorder_scan.h"

namespace camdrop::cli {
namespace {

struct CopyArguments {
  std::vector<std::string> cards;
  std::optional<bool> overwrite;
  bool quiet = false;
  OptionFlags flags;
};

std::string SecondsText(double seconds) {
  char text[32];
  if (seconds < 60) {
    std::snprintf(text, sizeof text, "%.1f s", seconds);
  } else {
    auto whole = static_cast<long long>(seconds + 0.5);
    std::snprintf(text, sizeof text, "%lld min %02lld s", whole / 60, whole % 60);
  }
  return text;
}

// The numbers are the entries as they ended, which the job's console counted.
void PrintSummary(const CopyJobSummary& summary, const ConsoleJob& job, double seconds) {
  if (summary.declined) {
    std::printf("Nothing copied: the files already there were kept (--overwrite replaces them).\n");
  } else {
    std::printf("%s%d file%s copied, %d failed, %s in %s; the copies are in %s\n",
                summary.cancelled ? "Interrupted: " : "", job.DoneFiles(),
                job.DoneFiles() == 1 ? "" : "s", job.FailedFiles(),
                SizeText(job.DoneBytes()).c_str(),
                SecondsText(seconds).c_str(), Destination.c_str());
  }
  std::fflush(stdout);
}

int RunCopy(const CopyArguments& arguments) {
  ApplyOptionFlags(arguments.flags);
  if (!CheckCardRoots(arguments.cards)) return kNothingToDo;
  if (Destination.empty()) {
    std::fprintf(stderr, "No destination folder: give one with --to.\n");
    return kNothingToDo;
  }
  if (Destination.size() > kMaxDestination) {
    std::fprintf(stderr, "The destination folder's path is longer than %zu characters.\n",
                 kMaxDestination);
    return kNothingToDo;
  }

  // Set before the scan, so that an interrupt during it stops the job before it starts.
  // Static: the signal handler keeps its address.
  static AppFlags flags;
  CatchInterrupts(flags.cancelRequested);

  // Each --card is searched as a card's root, and nothing else is.
  ScanSources sources = arguments.cards.empty() ? DefaultScanSources()
                                                : ScanSources{{}, arguments.cards};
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
  for (const FileEntry& entry : catalogue.entries) files.push_back(entry.sourcePath);
  ConsoleJob job(console, files);

  // The summary names the folder as the copies' paths have it.
  Destination = TrimmedDestination(Destination);
  auto start = std::chrono::steady_clock::now();
  CopyJobSummary summary = CopyWorker(job, catalogue, CurrentCopyOptions(), flags);
  if (summary.refused) return kNothingToDo;
  PrintSummary(summary, job,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

  if (int interrupted = InterruptedStatus(); interrupted != 0) return interrupted;
  bool anyFailed = summary.failed > 0 || job.FailedFiles() > 0;
  return summary.declined || summary.cancelled || anyFailed ? kSomeFailed : kAllDone;
}

}  // namespace

void AddCopyCommand(CLI::App& app) {
  auto arguments = std::make_shared<CopyArguments>();
  CLI::App* copy = app.add_subcommand(
      "copy", "Copy the camcorder's files into the destination folder, as the Copy button does");
  AddCardOption(*copy, arguments->cards);
  copy->add_flag_function(
          "--overwrite,!--no-overwrite",
          [arguments](std::int64_t count) { arguments->overwrite = count > 0; },
          "Answer the question about existing copies (default: ask on a terminal, else No)")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  copy->add_flag("--quiet,-q", arguments->quiet, "Print only failures and the summary");
  AddOptionFlags(*copy, arguments->flags);
  RunsAs(*copy, [arguments] { return RunCopy(*arguments); });
}

}  // namespace camdrop::cli
