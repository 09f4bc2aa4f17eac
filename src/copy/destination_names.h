#pragma once

#include "scan/file_catalogue.h"

namespace camdrop {

void AssignDestinationNames(FileCatalogue& catalogue);

}  // namespace camdrop
