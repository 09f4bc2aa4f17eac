/*
 * Reads a file's times into a local, handing them over only on success.
 */
#include "copy/file_times.h"

namespace camdrop {

bool ReadFileTimes(const std::string& path, platform::FileTimes& times) {
  platform::FileTimes read;
  if (!platform::ReadTimes(path, read)) return false;
  times = read;
  return true;
}

}  // namespace camdrop
