// The three time stamps of a file: read for names made from the creation time, and
// carried over from a camcorder file to its copy.
#pragma once

#include <string>

#include "platform/file_times.h"

namespace camdrop {

// Fills `times` with the file's creation, last-access and last-write times. The file is
// only read, so a write-protected card works. False (and `times` unchanged) on failure.
bool ReadFileTimes(const std::string& path, platform::FileTimes& times);

// Gives `destination` the times of `source`; on Linux the access and modification times,
// the ones it can set. False when the source's times can't be read or the destination's
// can't be set; the destination then keeps its own times.
bool CopyFileTimes(const std::string& source, const std::string& destination);

}  // namespace camdrop
