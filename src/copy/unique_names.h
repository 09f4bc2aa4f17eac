// Keeps two entries of one job from writing the same copy.
#pragma once

#include "scan/file_catalogue.h"

namespace camdrop {

// After AssignDestinationNames: an entry whose copy's path an earlier entry already has gets
// "_2", "_3", ... before its extension (MOV001001_2.MPG), the first that no entry uses.
// Names that collide with none stay as they are.
void MakeDestinationNamesUnique(FileCatalogue& catalogue);

}  // namespace camdrop
