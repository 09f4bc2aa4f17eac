// Where an entry's copy goes, once its destination fields are filled.
#pragma once

#include <string>

#include "platform/paths.h"
#include "scan/file_catalogue.h"

namespace camdrop {

// destFolder, one separator, destName. An empty destFolder (empty Destination) gives a path
// that begins with the separator.
inline std::string CopyPath(const FileEntry& entry) {
  return entry.destFolder + platform::kPathSeparator + entry.destName;
}

}  // namespace camdrop
