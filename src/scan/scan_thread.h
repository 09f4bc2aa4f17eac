// The scan behind the scan window.
#pragma once

#include "common/app_flags.h"
#include "scan/file_catalogue.h"

namespace camdrop {

// Fills the catalogue from the camcorder, then sets flags.scanDone.
void ScanThread(FileCatalogue& catalogue, AppFlags& flags);

}  // namespace camdrop
