// The copy job: names the copies, asks once about existing files, then copies, repairs,
// demultiplexes and time-stamps each catalogue entry, showing each file's status in the
// list and the progress on bar 1005.
#pragma once

#include <string>
#include <vector>

#include "app/window.h"
#include "common/app_flags.h"
#include "scan/file_catalogue.h"

namespace camdrop {

struct FailedEntry {
  std::string name;    // the copy's file name
  std::string reason;  // one of common/failure_reason.h
};

struct CopyJobSummary {
  bool refused = false;    // a check before the job (nothing to copy, no destination, too
                           // little space) said no in a box: nothing was written
  bool declined = false;   // No to the overwrite question: nothing was copied
  bool cancelled = false;  // cancelRequested stopped the job
  int done = 0;            // entries whose status ended in "Done"
  int failed = 0;          // entries whose status ended in "Failed"
  std::vector<FailedEntry> failures;  // one per failed entry, in list order
};

// Runs the whole job on the calling thread; every window call goes through `window`.
CopyJobSummary CopyWorker(Window& window, FileCatalogue& catalogue, AppFlags& flags);

}  // namespace camdrop
