// The whole scan: the camcorder folders beside the program, then every camcorder drive.
#pragma once

#include <string>
#include <vector>

#include "scan/file_catalogue.h"

namespace camdrop {

// Where a scan looks. `programFolder` (may be empty: not searched) holds SD_VIDEO and DCIM
// when the program runs from the camcorder itself; each of `driveRoots` is a card's root.
struct ScanSources {
  std::string programFolder;
  std::vector<std::string> driveRoots;
  // A card searched before everything else (the folder the desktop passed); may be empty.
  std::string firstCard = {};
};

// True when drive `letter` is removable and its volume can be read (Windows).
bool IsCamcorderDrive(char letter);

// The roots of the camcorder drives now present: the letters C: to Z: that pass
// IsCamcorderDrive on Windows; the removable, USB and SD/MMC mounts with a readable root,
// in mount-point order, on Linux.
std::vector<std::string> CamcorderDriveRoots();

// The running program's folder and the camcorder drives now present.
ScanSources DefaultScanSources();  // no first card

// True when `root` is a folder that holds the camcorder's folders: an SD_VIDEO folder with a
// PRG* folder in it, or a DCIM folder with a *JVC* folder in it. The folders may be empty.
bool LooksLikeCardRoot(const std::string& root);

// Replaces the catalogue's content with what the sources hold: the first card's, then the
// program folder's videos
// and stills, then for each drive in turn its videos and its stills. A file reached twice
// is recorded once, where it was found first.
void ScanCamcorder(FileCatalogue& catalogue, const ScanSources& sources);

}  // namespace camdrop
