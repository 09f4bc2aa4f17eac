// A file's three times, read and set.
#pragma once

#include <cstdint>
#include <cstdio>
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

// Sets the times of the file open as `file`, through the stream's own handle: a write
// into a file sets its modification time, and a repair in place puts the file's own back
// after each write. Linux: futimens (access and modification); Windows: SetFileTime (all
// three), which also keeps the handle's close from setting the write time again.
bool WriteTimes(std::FILE* file, const FileTimes& times);

}  // namespace camdrop::platform
