// Scan and naming of a card with thousands of stills: the scan against a bare listing of
// the same folders (the least any scan must do), and the naming of the whole catalogue.
// Usage: camdrop_scan_bench [stills]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/options.h"
#include "copy/destination_names.h"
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

int main(int argc, char** argv) {
  const int stills = argc > 1 ? std::atoi(argv[1]) : 5000;
  const fs::path card =
      fs::temp_directory_path() / ("camdrop-scan-bench-" + std::to_string(stills));
  // The folder's name depends on the count alone, so a run that was stopped early would leave its
  // files in this one's way.
  fs::remove_all(card);
  std::string error;
  if (!camdrop::sample::WriteSampleCard(card.string(), error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Empty stills, a thousand to a folder: number 1234 becomes DCIM/110JVCGR/PIC_1234.JPG, and
  // numbers 0 to 999 go into 100JVCGR.
  for (int i = 0; i < stills; ++i) {
    std::FILE* file =
        camdrop::platform::OpenFile((card / "DCIM" / ("1" + std::to_string(i / 1000) + "0JVCGR") /
                                     ("PIC_" + std::to_string(i) + ".JPG"))
                                        .string(),
                                    "wb");
    // The open fails at the first still of a folder that does not exist yet. The folder is made
    // and the index stepped back, so that the same still is tried again and none is left out of
    // the count.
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
    // Back to zero in each run, or the count would end at five times the files on the card.
    listed = 0;
    for (const auto& entry : fs::recursive_directory_iterator(card))
      listed += entry.is_regular_file();
  });
  camdrop::CopyOptions options;
  options.destination = (card / "out").string();
  options.renameImageUsingTime = true;
  const double naming = Best(5, [&] { camdrop::AssignDestinationNames(catalogue, options); });

  std::printf("entries %zu (files on card %zu)\n", catalogue.entries.size(), listed);
  std::printf("scan     %8.2f ms  (%.1f us per entry)\n", scan * 1e3,
              scan * 1e6 / catalogue.entries.size());
  std::printf("listing  %8.2f ms  scan / listing = %.2f\n", listing * 1e3, scan / listing);
  std::printf("naming   %8.2f ms  (time names, %.1f us per entry)\n", naming * 1e3,
              naming * 1e6 / catalogue.entries.size());
  fs::remove_all(card);
  // The timings only mean something if the scan found as many entries as the listing found regular
  // files; otherwise the exit code is 1.
  return catalogue.entries.size() == listed ? 0 : 1;
}
