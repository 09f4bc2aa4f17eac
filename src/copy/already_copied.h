// Which entries of a scan the offload record shows as copied into a destination already:
// the record is trusted only as far as the disk still shows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "copy/offload_record.h"
#include "scan/file_catalogue.h"

namespace camdrop {

// One flag per catalogue entry: true when a record entry names its card file (name within
// the card, length and last-write time as they are now) and `destination`, and every file
// that entry lists is still there with its recorded length.
std::vector<bool> AlreadyCopied(const FileCatalogue& catalogue,
                                const std::vector<OffloadEntry>& record,
                                const std::string& destination);

// The same with the record read from `recordPath` (none when empty).
std::vector<bool> AlreadyCopiedFrom(const FileCatalogue& catalogue, const std::string& recordPath,
                                    const std::string& destination);

}  // namespace camdrop
