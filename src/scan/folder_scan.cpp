#include "scan/folder_scan.h"

#include "aspect/widescreen.h"
#include "platform/environment.h"
#include "platform/folder_search.h"
#include "platform/paths.h"

namespace camdrop {

std::string ProgramFolder() {
  std::string program = platform::ProgramPath();
  std::size_t separator = program.find_last_of(platform::kPathSeparator);
  // Cut after the last separator, which stays; without one the whole text stays.
  return separator == std::string::npos ? program : program.substr(0, separator + 1);
}

bool IsForeignMetadata(std::string_view name) { return name.substr(0, 2) == "._"; }

void ScanFolderSetAt(FileCatalogue& catalogue, std::unordered_set<std::string>& known,
                     const std::string& basePath, const std::string& folderPattern,
                     const std::string& extension, bool isImage) {
  // A plain file that matches the folder pattern is searched too, and yields nothing.
  for (const std::string& folder : platform::FindMatches(basePath, folderPattern)) {
    const std::string folderPath = platform::JoinPath(basePath, folder);
    // A FIFO or device named like a recording would block the widescreen test and the copy
    // for ever; a folder so named holds no recording either.
    for (const std::string& name : platform::FindRegularFiles(folderPath, "*." + extension)) {
      if (IsForeignMetadata(name)) continue;
      std::string path = platform::JoinPath(folderPath, name);
      if (!known.insert(path).second) continue;
      FileEntry entry;
      entry.sourcePath = std::move(path);
      entry.fileName = name;
      entry.folderName = folder;
      entry.isImage = isImage;
      if (!isImage) {
        // The start of each video only, so that a slow card is listed at once.
        const WidescreenVerdict verdict = TestWidescreenStart(entry.sourcePath);
        entry.needsAspectFix = verdict.mislabelled;
        entry.says16By9 = verdict.says16By9;
        entry.aspectSettled = verdict.settled;
      }
      catalogue.entries.push_back(std::move(entry));
    }
  }
}

}  // namespace camdrop
