// The copy job: names the copies, asks once about existing files, then copies, repairs,
// demultiplexes and time-stamps each catalogue entry, showing each file's status in the
// list and the progress on bar 1005.
#pragma once

#include "app/window.h"
#include "common/app_flags.h"
#include "scan/file_catalogue.h"

namespace camdrop {

struct CopyJobSummary {
  bool declined = false;   // No to the overwrite question: nothing was copied
  bool cancelled = false;  // cancelRequested stopped the job
  int failed = 0;          // entries whose status ended in "Failed"
};

// Runs the whole job on the calling thread; every window call goes through `window`.
CopyJobSummary CopyWorker(Window& window, FileCatalogue& catalogue, AppFlags& flags);

}  // namespace camdrop
