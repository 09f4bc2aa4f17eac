/*
 * Reads a file's time stamps, leaving the caller's untouched on failure, and carries them to
 * another file only once all were read.
 */
#include "copy/file_times.h"

namespace camdrop {

bool ReadFileTimes(const std::string& path, platform::FileTimes& times) {
  platform::FileTimes read;
  if (!platform::ReadTimes(path, read)) return false;
  times = read;
  return true;
}

bool CopyFileTimes(const std::string& source, const std::string& destination) {
  platform::FileTimes times;
  if (!ReadFileTimes(source, times)) return false;
  return platform::WriteTimes(destination, times);
}

}  // namespace camdrop
