// The scan thread's routine: the whole scan, then the hand-over of the catalogue.
#pragma once

#include "common/app_flags.h"
#include "scan/camcorder_scan.h"

namespace camdrop {

// Runs ScanCamcorder and then, as its last act, sets flags.scanDone: from then on the
// catalogue belongs to the thread that sees the flag.
void ScanThread(FileCatalogue& catalogue, AppFlags& flags);
void ScanThread(FileCatalogue& catalogue, AppFlags& flags, const ScanSources& sources);

}  // namespace camdrop
