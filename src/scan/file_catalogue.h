// The files found on the camcorder, in scan order; row i of the file list is entry i.
#pragma once

#include <string>
#include <vector>

namespace camdrop {

struct FileEntry {
  std::string sourcePath, destFolder, destName, fileName, folderName;
  bool isImage = false;
  bool needsAspectFix = false;
};

struct FileCatalogue {
  std::vector<FileEntry> entries;
};

}  // namespace camdrop
