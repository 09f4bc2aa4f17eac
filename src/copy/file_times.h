// The three time stamps of a file: read for names made from the creation time, and
// carried over from a camcorder file to its copy.
#pragma once

#include <string>

#include "platform/file_times.h"

namespace camdrop {

// Fills `times` with the file's creation, last-access and last-write times. The file is
// only read, so a write-protected card works. False (and `times` unchanged) on failure.
bool ReadFileTimes(const std::string& path, platform::FileTimes& times);

}  // namespace camdrop
