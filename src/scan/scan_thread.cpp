/*
 * Fills the catalogue before storing scanDone, so whoever sees the flag finds the scan finished.
 */
#include "scan/scan_thread.h"

#include <system_error>

namespace camdrop {

void ScanThread(FileCatalogue& catalogue, AppFlags& flags, const ScanSources& sources) {
  ScanCamcorder(catalogue, sources);
  flags.scanDone.store(1);
}

void ScanThread(FileCatalogue& catalogue, AppFlags& flags) {
  ScanThread(catalogue, flags, DefaultScanSources());
}

std::thread StartScanThread(const std::function<void()>& scan) {
  try {
    return std::thread(scan);
  } catch (const std::system_error&) {
    // The caller is held up here until the whole scan has ended.
    scan();
    return {};
  }
}

}  // namespace camdrop
