// A file's three times, read and set.
#pragma once

#include <cstdint>
#include <string>

namespace camdrop::platform {

// A file's three times in Win32 FILETIME units (100 ns since 1601-01-01 UTC).
struct FileTimes {
  std::uint64_t creation = 0, lastAccess = 0, lastWrite = 0;
};

// Reads a file's times without opening it for writing. On Linux the creation time is
// the earlier of the birth time (where the file system keeps one) and the modification
// time, so a copy whose times were carried over keeps its true age.
bool ReadTimes(const std::string& path, FileTimes& times);

// Sets a file's times. Linux has no settable creation time: only the access and
// modification times are set there.
bool WriteTimes(const std::string& path, const FileTimes& times);

}  // namespace camdrop::platform
