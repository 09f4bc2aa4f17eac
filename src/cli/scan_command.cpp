// camdrop-cli scan: the catalogue as the program builds it; sample-card: a card to try it on.
#include <cstdio>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/job_texts.h"
#include "app/options.h"
#include "cli/card_roots.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/file_facts.h"
#include "cli/option_flags.h"
#include "cli/user_message.h"
#include "copy/already_copied.h"
#include "copy/copy_path.h"
#include "copy/destination_names.h"
#include "copy/file_times.h"
#include "platform/file_times.h"
#include "platform/record_file.h"
#include "sample_card/sample_card.h"
#include "scan/camcorder_scan.h"
#include "platform/files.h"

namespace camdrop::cli {
namespace {

struct ScanArguments {
  const SettingsInForce* settings = nullptr;
  std::vector<std::string> cards;
  bool names = false;
  bool keepBoth = false;  // the names of copy --keep-both
  bool json = false;
  bool quiet = false;
  OptionFlags flags;
};

// One line of JSON: names outside UTF-8 (a card written by another system) come out with
// U+FFFD in place of the bytes that aren't, rather than as no line at all.
std::string JsonLine(const FileEntry& entry, bool alreadyCopied) {
  nlohmann::ordered_json line;
  line["source"] = entry.sourcePath;
  line["type"] = entry.isImage ? "image" : "video";
  line["aspect_fix"] = entry.needsAspectFix;
  line["size"] = platform::FileLength(entry.sourcePath).value_or(0);
  platform::FileTimes times;
  if (ReadFileTimes(entry.sourcePath, times)) {
    line["time"] = IsoUtcTime(times.creation);
  } else {
    line["time"] = nullptr;
  }
  line["copy"] = CopyPath(entry);
  line["status"] = alreadyCopied ? kAlreadyCopiedStatus : kOnCameraStatus;
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// "3 videos (2 widescreen labelled 4:3), 3 stills".
std::string CountsText(const FileCatalogue& catalogue) {
  int videos = 0, fixes = 0, stills = 0;
  for (const FileEntry& entry : catalogue.entries) {
    if (entry.isImage) {
      ++stills;
    } else {
      ++videos;
      if (entry.needsAspectFix) ++fixes;
    }
  }
  return fmt::format("{} {} ({} widescreen labelled 4:3), {} {}", videos,
                     videos == 1 ? "video" : "videos", fixes, stills,
                     stills == 1 ? "still" : "stills");
}

struct SampleCardArguments {
  std::string folder;
  bool quiet = false;
};

int RunSampleCard(const SampleCardArguments& arguments) {
  std::string error;
  if (!sample::WriteSampleCard(arguments.folder, error)) {
    TellUser(error);
    return kSomeFailed;
  }
  if (!arguments.quiet) {
    // What a scan of it finds, so the numbers are those the other commands will show.
    FileCatalogue catalogue;
    ScanCamcorder(catalogue, ScanSources{{}, {arguments.folder}});
    std::printf("Made a sample card in %s: %s.\nTry: camdrop-cli scan --card %s\n",
                arguments.folder.c_str(), CountsText(catalogue).c_str(), arguments.folder.c_str());
    std::fflush(stdout);
  }
  return kAllDone;
}

int RunScan(const ScanArguments& arguments) {
  const Options run = OptionsOfRun(arguments.flags, arguments.settings->options);
  if (!CheckCardRoots(arguments.cards)) return kNothingToDo;
  // Each --card is searched as a card's root, and nothing else is.
  ScanSources sources =
      arguments.cards.empty() ? DefaultScanSources() : ScanSources{{}, arguments.cards};
  FileCatalogue catalogue;
  ScanCamcorder(catalogue, sources);
  // The entries the offload record shows in the destination already, and its copies there.
  const std::string recordPath = platform::OffloadRecordPath().value_or(std::string());
  std::vector<bool> copied;
  if (arguments.names || arguments.json) {
    // The names a copy job would give now: of every file, beside the copies there. With Keep
    // Both, a file that copy takes (one not copied already) never gets a name of a file there.
    copied = NameCopiesBesideRecord(catalogue, CopyOptionsOf(run), recordPath);
    if (arguments.keepBoth) {
      for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
        catalogue.entries[i].chosen = !copied[i];
      }
      NameCopiesBesideRecord(catalogue, CopyOptionsOf(run), recordPath, true);
    }
  } else {
    copied = AlreadyCopiedFrom(catalogue, recordPath, CopyOptionsOf(run));
  }
  if (arguments.quiet) {
    std::printf("%s\n", CountsText(catalogue).c_str());
  } else {
    for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
      const FileEntry& entry = catalogue.entries[i];
      // Lines of files on the camera alone read as they always have.
      const std::string status = copied[i] ? std::string("\t") + kAlreadyCopiedStatus : "";
      if (arguments.json) {
        std::printf("%s\n", JsonLine(entry, copied[i]).c_str());
      } else if (arguments.names) {
        std::printf("%s\t%s\t%s%s\n", entry.sourcePath.c_str(), FileTypeText(entry),
                    CopyPath(entry).c_str(), status.c_str());
      } else {
        std::printf("%s\t%s%s\n", entry.sourcePath.c_str(), FileTypeText(entry), status.c_str());
      }
    }
  }
  std::fflush(stdout);
  return kAllDone;
}

}  // namespace

void AddScanCommands(CLI::App& app, const SettingsInForce& settings) {
  auto arguments = std::make_shared<ScanArguments>();
  arguments->settings = &settings;
  CLI::App* scan = app.add_subcommand(
      "scan",
      "List the camcorder's files: path and file type, tab-separated, one per line; "
      "\"Already Copied\" after those that the offload record shows in the destination");
  AddCardOption(*scan, arguments->cards);
  scan->add_flag("--names", arguments->names, "Also print each file's copy path");
  scan->add_flag("--keep-both", arguments->keepBoth,
                 "With --names or --json: the copy paths that copy --keep-both would use, where "
                 "no copy takes the name of a file in the destination");
  scan->add_flag("--json", arguments->json,
                 "One JSON object per line and file: source, type, aspect_fix, size, time "
                 "(creation, UTC), copy, status (\"On Camera\" or \"Already Copied\")");
  scan->add_flag("--quiet,-q", arguments->quiet, "Print only the number of files found");
  AddOptionFlags(*scan, arguments->flags, settings);
  RunsAs(*scan, [arguments] { return RunScan(*arguments); });

  auto card = std::make_shared<SampleCardArguments>();
  CLI::App* sampleCard = app.add_subcommand(
      "sample-card", "Lay out a small sample camcorder card in DIR (SD_VIDEO and DCIM)");
  sampleCard->add_option("DIR", card->folder, "Folder to hold the card")->required();
  sampleCard->add_flag("--quiet,-q", card->quiet, "Print only failures");
  RunsAs(*sampleCard, [card] { return RunSampleCard(*card); });
}

}  // namespace camdrop::cli
