// Unique copy names for a card whose stills all carry one time stamp (a burst, or a camera
// whose clock was never set): every entry collides with every earlier one.
// Usage: camdrop_names_bench [stills]   (default 20000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "copy/copy_options.h"
#include "copy/unique_names.h"

using Clock = std::chrono::steady_clock;

namespace {

camdrop::FileCatalogue Burst(int stills) {
  camdrop::FileCatalogue catalogue;
  camdrop::FileEntry entry;
  entry.destFolder = "/home/user/Desktop";
  entry.destName = "PIC_20060901_120000.JPG";
  entry.isImage = true;
  catalogue.entries.assign(static_cast<std::size_t>(stills), entry);
  return catalogue;
}

}  // namespace

int main(int argc, char** argv) {
  const int stills = argc > 1 ? std::atoi(argv[1]) : 20000;
  for (int demux = 0; demux <= 1; ++demux) {
    double best = 1e9;
    camdrop::FileCatalogue catalogue;
    for (int run = 0; run < 5; ++run) {
      catalogue = Burst(stills);
      const auto start = Clock::now();
      camdrop::MakeDestinationNamesUnique(catalogue, demux != 0);
      best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::printf("%d stills of one second, Demux %d: %8.2f ms (%.2f us per entry), last %s\n",
                stills, demux, best * 1e3, best * 1e6 / stills,
                catalogue.entries.back().destName.c_str());
  }
  return 0;
}
