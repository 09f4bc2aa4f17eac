#include "copy/copy_folder.h"

#include "common/failure_reason.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace camdrop {

const char* MakeCopyFolder(const std::string& destination, const std::string& folder) {
  if (folder == destination) return nullptr;
  if (folder.size() <= destination.size() + 1 ||
      folder.compare(0, destination.size(), destination) != 0) {
    return reason::kNoFolder;
  }
  // Each part from the destination down: a link at any of them would lead the copy out.
  std::size_t end = destination.size();
  while (end < folder.size()) {
    end = folder.find(platform::kPathSeparator, end + 1);
    if (end == std::string::npos) end = folder.size();
    const std::string part = folder.substr(0, end);
    switch (platform::MakeFolder(part)) {
      case platform::FolderMade::Existed: continue;
      case platform::FolderMade::Made:
        // The copy is flushed with its folder entry; its folder's own entry must be too.
        if (!platform::SyncFolder(platform::ParentFolder(part))) return reason::kUnwritable;
        continue;
      case platform::FolderMade::NotAFolder: return reason::kNoFolder;
      case platform::FolderMade::DiskFull: return reason::kDiskFull;
      case platform::FolderMade::Failed: return reason::kUnwritable;
    }
  }
  return nullptr;
}

}  // namespace camdrop
