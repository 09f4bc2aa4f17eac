// One folder set of the scan: the files "<base>/<folderPattern>/*.<extension>".
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "scan/file_catalogue.h"

namespace camdrop {

// True for the "._NAME" files that another system's file manager leaves beside each file
// it touched: metadata, never a recording.
bool IsForeignMetadata(std::string_view name);

// Appends every regular file (or link to one) named "*.<extension>" that lies directly in a
// subfolder of `basePath` whose name matches `folderPattern`, in search order, skipping the
// foreign metadata files and the paths in `known`, which holds the source paths of the
// catalogue (kept up to date here) so that a whole scan tests duplicates in one index. The
// start of each video is given to the widescreen test; stills never are.
void ScanFolderSetAt(FileCatalogue& catalogue, std::unordered_set<std::string>& known,
                     const std::string& basePath, const std::string& folderPattern,
                     const std::string& extension, bool isImage);

// The folder of the running program, with its trailing separator; empty when unknown.
std::string ProgramFolder();

}  // namespace camdrop
