#include "scan/camcorder_scan.h"

#include <unordered_set>

#include "platform/platform.h"
#include "scan/folder_scan.h"

namespace camdrop {
namespace {

struct FolderSet {
  const char* base;
  const char* folderPattern;
  const char* extension;
  bool isImage;
};

// Videos first, then stills, for each place searched.
constexpr FolderSet kFolderSets[] = {
    {"SD_VIDEO", "PRG*", "MOD", false},
    {"DCIM", "*JVC*", "JPG", true},
};

}  // namespace

bool IsCamcorderDrive(char letter) {
  // Only removable drives: never fixed, network or optical ones.
  return platform::IsRemovableDrive(letter) && platform::HasReadableVolume(letter);
}

std::vector<std::string> CamcorderDriveRoots() {
  if constexpr (!platform::kHasDriveLetters) return platform::RemovableMountPoints();
  std::vector<std::string> roots;
  // A: and B: are never examined.
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    if (IsCamcorderDrive(letter)) roots.push_back(platform::DriveRoot(letter));
  }
  return roots;
}

ScanSources DefaultScanSources() { return {ProgramFolder(), CamcorderDriveRoots()}; }

bool LooksLikeCardRoot(const std::string& root) {
  if (!platform::CanReadFolder(root)) return false;
  for (const FolderSet& set : kFolderSets) {
    const std::string base = platform::JoinPath(root, set.base);
    for (const std::string& folder : platform::FindMatches(base, set.folderPattern)) {
      if (platform::CanReadFolder(platform::JoinPath(base, folder))) return true;
    }
  }
  return false;
}

void ScanCamcorder(FileCatalogue& catalogue, const ScanSources& sources) {
  catalogue.entries.clear();
  std::unordered_set<std::string> known;
  auto scanBelow = [&](const std::string& root) {
    for (const FolderSet& set : kFolderSets) {
      ScanFolderSetAt(catalogue, known, platform::JoinPath(root, set.base), set.folderPattern,
                      set.extension, set.isImage);
    }
  };
  if (!sources.programFolder.empty()) scanBelow(sources.programFolder);
  for (const std::string& root : sources.driveRoots) scanBelow(root);
}

void ScanCamcorder(FileCatalogue& catalogue) { ScanCamcorder(catalogue, DefaultScanSources()); }

}  // namespace camdrop
