// The catalogue of the camcorder's files that the list, the naming and the copy job share.
#pragma once

#include <string>
#include <vector>

namespace camdrop {

// One file found on the camcorder.
struct FileEntry {
  std::string sourcePath;  // full path, exactly as the scan built it
  std::string destFolder;  // folder of the copy; empty until the names are assigned
  std::string destName;    // file name of the copy; empty until the names are assigned
  std::string fileName;    // the file's own name as the folder search returned it
  std::string folderName;  // the folder that directly holds the file
  bool isImage = false;
  bool needsAspectFix = false;  // a video that is widescreen but labelled 4:3
  bool says16By9 = false;       // a video whose first sequence header says 16:9
  // False when the scan read only the start of the video and the rest may change the two
  // above: they are then the start's answers, and the copy job settles them from the
  // bytes it copies.
  bool aspectSettled = true;
  bool chosen = true;  // checked in the list: a copy job takes chosen entries only
};

// Entries in the order the scan found them: row i of the list and the copy job's i-th file.
// No two entries have the same sourcePath (byte for byte). No fixed capacity.
struct FileCatalogue {
  std::vector<FileEntry> entries;
  // The roots the scan found camcorder folders (SD_VIDEO, DCIM) below, in scan order, each
  // once: the cards, which a job must never write to.
  std::vector<std::string> cardRoots = {};
};

// The file type as the list shows it: "Image"; "Video (16:9*)" for a widescreen video
// labelled 4:3, which the copy repairs; "Video (16:9)" for one that says 16:9; else
// "Video (4:3)".
const char* FileTypeText(const FileEntry& entry);

}  // namespace camdrop
