// The copy job: names the copies, asks once about existing files, then copies, repairs,
// demultiplexes and time-stamps each catalogue entry, telling `events` as it goes.
#pragma once

#include "common/app_flags.h"
#include "copy/copy_events.h"
#include "copy/copy_options.h"
#include "scan/file_catalogue.h"

namespace camdrop {

// Runs the whole job on the calling thread. Sets the entries' destination fields.
CopyJobSummary CopyWorker(CopyJobEvents& events, FileCatalogue& catalogue,
                          const CopyOptions& options, AppFlags& flags);

}  // namespace camdrop
