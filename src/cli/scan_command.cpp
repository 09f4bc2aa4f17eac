// camdrop-cli scan: the catalogue as the program builds it; sample-card: a card to try it on.
#include <cstdio>
#include <memory>

#include "cli/commands.h"
#include "cli/option_flags.h"
#include "copy/copy_path.h"
#include "copy/destination_names.h"
#include "copy/unique_names.h"
#include "platform/platform.h"
#include "sample_card/sample_card.h"
#include "scan/camcorder_scan.h"

namespace camdrop::cli {
namespace {

struct ScanArguments {
  std::vector<std::string> cards;
  bool names = false;
  OptionFlags flags;
};

void RunScan(const ScanArguments& arguments) {
  ApplyOptionFlags(arguments.flags);
  // Each --card is searched as a card's root, and nothing else is.
  ScanSources sources = arguments.cards.empty() ? DefaultScanSources()
                                                : ScanSources{{}, arguments.cards};
  FileCatalogue catalogue;
  ScanCamcorder(catalogue, sources);
  if (arguments.names) {
    // The names a copy job would give now, collisions within the job included.
    AssignDestinationNames(catalogue);
    MakeDestinationNamesUnique(catalogue);
  }
  for (const FileEntry& entry : catalogue.entries) {
    if (arguments.names) {
      std::printf("%s\t%s\t%s\n", entry.sourcePath.c_str(), FileTypeText(entry),
                  CopyPath(entry).c_str());
    } else {
      std::printf("%s\t%s\n", entry.sourcePath.c_str(), FileTypeText(entry));
    }
  }
}

}  // namespace

void AddScanCommands(CLI::App& app) {
  auto arguments = std::make_shared<ScanArguments>();
  CLI::App* scan = app.add_subcommand(
      "scan", "List the camcorder's files: path and file type, tab-separated, one per line");
  scan->add_option("--card", arguments->cards,
                   "Search only this folder, as the root of a card (repeatable)");
  scan->add_flag("--names", arguments->names, "Also print each file's copy path");
  AddOptionFlags(*scan, arguments->flags);
  scan->callback([arguments] { RunScan(*arguments); });

  auto folder = std::make_shared<std::string>();
  CLI::App* sampleCard = app.add_subcommand(
      "sample-card", "Lay out a small sample camcorder card in DIR (SD_VIDEO and DCIM)");
  sampleCard->add_option("DIR", *folder, "Folder to hold the card")->required();
  sampleCard->callback([folder] {
    std::string error;
    if (!sample::WriteSampleCard(*folder, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      throw CLI::RuntimeError(1);
    }
  });
}

}  // namespace camdrop::cli
