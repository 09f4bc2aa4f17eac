// camdrop-cli copy: the whole copy job on the catalogue that scan builds, without a window.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/default_destination.h"
#include "app/options.h"
#include "cli/commands.h"
#include "cli/console_window.h"
#include "cli/option_flags.h"
#include "common/app_flags.h"
#include "copy/copy_worker.h"
#include "scan/camcorder_scan.h"

namespace camdrop::cli {
namespace {

struct CopyArguments {
  std::vector<std::string> cards;
  std::optional<bool> overwrite;
  OptionFlags flags;
};

int RunCopy(const CopyArguments& arguments) {
  ApplyOptionFlags(arguments.flags);
  if (Destination.empty()) Destination = DefaultDestination();
  if (Destination.empty()) {
    std::fprintf(stderr, "No destination folder: give one with --to.\n");
    return 2;
  }
  if (Destination.size() > kMaxDestination) {
    std::fprintf(stderr, "The destination folder's path is longer than %zu characters.\n",
                 kMaxDestination);
    return 2;
  }

  // Each --card is searched as a card's root, and nothing else is.
  ScanSources sources = arguments.cards.empty() ? DefaultScanSources()
                                                : ScanSources{{}, arguments.cards};
  FileCatalogue catalogue;
  ScanCamcorder(catalogue, sources);

  ConsoleWindow window(stdout, arguments.overwrite);
  for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
    window.InsertRow(static_cast<int>(i), catalogue.entries[i].sourcePath);
  }
  AppFlags flags;
  CopyJobSummary summary = CopyWorker(window, catalogue, flags);
  return summary.declined || summary.cancelled || summary.failed > 0 ? 1 : 0;
}

}  // namespace

void AddCopyCommand(CLI::App& app) {
  auto arguments = std::make_shared<CopyArguments>();
  CLI::App* copy = app.add_subcommand(
      "copy", "Copy the camcorder's files into the destination folder, as the Copy button does");
  copy->add_option("--card", arguments->cards,
                   "Search only this folder, as the root of a card (repeatable)");
  copy->add_flag_function(
          "--overwrite,!--no-overwrite",
          [arguments](std::int64_t count) { arguments->overwrite = count > 0; },
          "Answer the question about existing copies (default: ask on a terminal, else No)")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  AddOptionFlags(*copy, arguments->flags);
  copy->callback([arguments] {
    int status = RunCopy(*arguments);
    if (status != 0) throw CLI::RuntimeError(status);
  });
}

}  // namespace camdrop::cli
