// The scan thread's routine: the whole scan, then the hand-over of the catalogue.
#pragma once

#include <functional>
#include <thread>

#include "common/app_flags.h"
#include "scan/camcorder_scan.h"

namespace camdrop {

// Runs ScanCamcorder and then, as its last act, sets flags.scanDone: from then on the
// catalogue belongs to the thread that sees the flag.
void ScanThread(FileCatalogue& catalogue, AppFlags& flags);
void ScanThread(FileCatalogue& catalogue, AppFlags& flags, const ScanSources& sources);

// Starts `scan` on a thread of its own. Without a thread to be had (low on memory) it runs
// `scan` on the calling thread instead, behind the scan window already shown, and returns a
// thread that is not joinable.
std::thread StartScanThread(const std::function<void()>& scan);

}  // namespace camdrop
