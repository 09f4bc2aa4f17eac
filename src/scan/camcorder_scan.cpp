#include "scan/camcorder_scan.h"

#include <algorithm>
#include <unordered_set>

#include "platform/drives.h"
#include "platform/files.h"
#include "platform/folder_search.h"
#include "platform/paths.h"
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

// The set's base folders below `root`, as the card names them. A card's 8.3 names may be
// shown in lower case (vfat's shortname=lower): "sd_video" is SD_VIDEO. A file system that
// tells letter case apart may hold both spellings; each is searched.
std::vector<std::string> BaseFolders(const std::string& root, const FolderSet& set) {
  std::vector<std::string> folders;
  for (const std::string& name : platform::FindMatches(root, set.base)) {
    folders.push_back(platform::JoinPath(root, name));
  }
  return folders;
}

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

ScanSources DefaultScanSources() { return {ProgramFolder(), CamcorderDriveRoots(), {}}; }

bool LooksLikeCardRoot(const std::string& root) {
  if (!platform::CanReadFolder(root)) return false;
  for (const FolderSet& set : kFolderSets) {
    for (const std::string& base : BaseFolders(root, set)) {
      for (const std::string& folder : platform::FindMatches(base, set.folderPattern)) {
        if (platform::CanReadFolder(platform::JoinPath(base, folder))) return true;
      }
    }
  }
  return false;
}

void ScanCamcorder(FileCatalogue& catalogue, const ScanSources& sources) {
  catalogue.entries.clear();
  catalogue.cardRoots.clear();
  std::unordered_set<std::string> known;
  auto scanBelow = [&](const std::string& root) {
    bool isCard = false;
    for (const FolderSet& set : kFolderSets) {
      for (const std::string& base : BaseFolders(root, set)) {
        isCard = isCard || platform::IsFolder(base);
        ScanFolderSetAt(catalogue, known, base, set.folderPattern, set.extension, set.isImage);
      }
    }
    auto& roots = catalogue.cardRoots;
    if (isCard && std::find(roots.begin(), roots.end(), root) == roots.end()) {
      roots.push_back(root);
    }
  };
  if (!sources.firstCard.empty()) scanBelow(sources.firstCard);
  if (!sources.programFolder.empty()) scanBelow(sources.programFolder);
  for (const std::string& root : sources.driveRoots) scanBelow(root);
}

}  // namespace camdrop
