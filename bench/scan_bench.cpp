// Scan and naming of a card with thousands of stills: the scan against a bare listing of
// the same folders (the least any scan must do), the naming of the whole catalogue, and the
// scan with its Already Copied check on an offload record of many lines of other folders
// against the same on an empty record (the target: within 1.2 times).
// Usage: camdrop_scan_bench [stills] [record lines]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/options.h"
#include "copy/already_copied.h"
#include "copy/destination_names.h"
#include "copy/offload_record.h"
#include "platform/files.h"
#include "sample_card/sample_card.h"
#include "scan/camcorder_scan.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Shortest of `runs` timings in seconds, so that a run slowed by other load on the machine does
// not count. With no runs the start value of 1e9 comes back.
template <typename Work>
double Best(int runs, Work work) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    work();
    best = std::min(best, Seconds(start));
  }
  return best;
}

}  // namespace

// `lines` lines of the card's stills copied into other folders, as the program writes them.
void WriteRecordOfOtherFolders(const std::string& path, const camdrop::FileCatalogue& catalogue,
                               int lines) {
  std::FILE* record = camdrop::platform::OpenFile(path, "wb");
  if (record == nullptr) return;
  for (int i = 0; i < lines; ++i) {
    const camdrop::FileEntry& entry =
        catalogue.entries[static_cast<std::size_t>(i) % catalogue.entries.size()];
    const std::string folder = "/home/user/Pictures/offload-" + std::to_string(i / 500);
    camdrop::OffloadEntry line;
    line.card = camdrop::CardFileName(catalogue, entry);
    line.size = 1234567;
    line.modified = 128015856000000000ull + static_cast<std::uint64_t>(i);
    line.sample = camdrop::ContentDigest{static_cast<std::uint64_t>(i), 1};
    line.digest = camdrop::ContentDigest{static_cast<std::uint64_t>(i), 2};
    line.destination = folder;
    line.folder = camdrop::platform::NodeIdentity{0x5eedull, 1000u + i / 500u};
    line.name = entry.fileName;
    line.files = {
        {folder + "/" + entry.fileName, 1234567,
         camdrop::platform::FileIdentity{{0x5eedull, 5000u + i}, 1799077203110100400ll + i}}};
    const std::string text = camdrop::RecordLine(line);
    std::fwrite(text.data(), 1, text.size(), record);
  }
  std::fclose(record);
}

int main(int argc, char** argv) {
  const int stills = argc > 1 ? std::atoi(argv[1]) : 5000;
  const int recordLines = argc > 2 ? std::atoi(argv[2]) : 20000;
  const fs::path card =
      fs::temp_directory_path() / ("camdrop-scan-bench-" + std::to_string(stills));
  fs::remove_all(card);
  std::string error;
  if (!camdrop::sample::WriteSampleCard(card.string(), error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  for (int i = 0; i < stills; ++i) {
    std::FILE* file =
        camdrop::platform::OpenFile((card / "DCIM" / ("1" + std::to_string(i / 1000) + "0JVCGR") /
                                     ("PIC_" + std::to_string(i) + ".JPG"))
                                        .string(),
                                    "wb");
    if (file == nullptr) {
      fs::create_directories(card / "DCIM" / ("1" + std::to_string(i / 1000) + "0JVCGR"));
      --i;
      continue;
    }
    std::fclose(file);
  }

  camdrop::FileCatalogue catalogue;
  const double scan = Best(5, [&] { camdrop::ScanCamcorder(catalogue, {{}, {card.string()}}); });
  std::size_t listed = 0;
  const double listing = Best(5, [&] {
    listed = 0;
    for (const auto& entry : fs::recursive_directory_iterator(card))
      listed += entry.is_regular_file();
  });
  camdrop::CopyOptions options;
  options.destination = (card / "out").string();
  options.renameImageUsingTime = true;
  const double naming = Best(5, [&] { camdrop::AssignDestinationNames(catalogue, options); });

  // The scan as camdrop-cli scan and the window do it: the catalogue, then the record's
  // check of the destination.
  const std::string destination = (card / "out").string();
  fs::create_directories(destination);
  const std::string empty = (card / "empty.jsonl").string();
  const std::string full = (card / "offloads.jsonl").string();
  std::fclose(camdrop::platform::OpenFile(empty, "wb"));
  WriteRecordOfOtherFolders(full, catalogue, recordLines);
  std::size_t copied = 0;
  auto scanWithRecord = [&](const std::string& record) {
    return Best(5, [&] {
      camdrop::FileCatalogue scanned;
      camdrop::ScanCamcorder(scanned, {{}, {card.string()}});
      for (bool already : camdrop::AlreadyCopiedFrom(scanned, record, destination)) {
        copied += already;
      }
    });
  };
  const double withEmpty = scanWithRecord(empty);
  const double withFull = scanWithRecord(full);

  std::printf("entries %zu (files on card %zu)\n", catalogue.entries.size(), listed);
  std::printf("scan     %8.2f ms  (%.1f us per entry)\n", scan * 1e3,
              scan * 1e6 / catalogue.entries.size());
  std::printf("listing  %8.2f ms  scan / listing = %.2f\n", listing * 1e3, scan / listing);
  std::printf("naming   %8.2f ms  (time names, %.1f us per entry)\n", naming * 1e3,
              naming * 1e6 / catalogue.entries.size());
  std::printf(
      "scan and record check  %8.2f ms with an empty record, %8.2f ms with %d lines of "
      "other folders: %.2f times\n",
      withEmpty * 1e3, withFull * 1e3, recordLines, withFull / withEmpty);
  fs::remove_all(card);
  return catalogue.entries.size() == listed && copied == 0 ? 0 : 1;
}
