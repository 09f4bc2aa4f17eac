#include "scan/scan_thread.h"

namespace camdrop {

void ScanThread(FileCatalogue& catalogue, AppFlags& flags, const ScanSources& sources) {
  ScanCamcorder(catalogue, sources);
  flags.scanDone.store(1);
}

void ScanThread(FileCatalogue& catalogue, AppFlags& flags) {
  ScanThread(catalogue, flags, DefaultScanSources());
}

}  // namespace camdrop
