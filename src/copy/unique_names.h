// Keeps two entries of one job from writing the same copy.
#pragma once

#include "scan/file_catalogue.h"

namespace camdrop {

// After AssignDestinationNames: an entry whose copy's path an earlier entry already has gets
// "_2", "_3", ... before its extension (MOV001001_2.MPG), the first that no entry uses, not
// even a later one. Letter case does not tell paths apart. With `demux` on, a
// video's stream files are named after its copy without the extension, so names are then
// compared without their extensions: MOV001001.MPG and MOV001001.JPG collide. Names that
// collide with none stay as they are. Takes n log n time for n entries.
void MakeDestinationNamesUnique(FileCatalogue& catalogue, bool demux);

}  // namespace camdrop
