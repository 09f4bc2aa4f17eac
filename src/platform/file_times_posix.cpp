// Linux: file times through statx, utimensat and futimens.
#include "platform/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>

namespace camdrop::platform {
namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kEpochDifference = 11644473600;

std::uint64_t ToFileTime(std::int64_t seconds, std::int64_t nanoseconds) {
  std::int64_t since1601 = seconds + kEpochDifference;
  if (since1601 < 0) return 0;
  return static_cast<std::uint64_t>(since1601) * 10000000u +
         static_cast<std::uint64_t>(nanoseconds / 100);
}

struct timespec ToTimespec(std::uint64_t fileTime) {
  struct timespec ts {};
  ts.tv_sec =
      static_cast<time_t>(static_cast<std::int64_t>(fileTime / 10000000u) - kEpochDifference);
  ts.tv_nsec = static_cast<long>(fileTime % 10000000u) * 100;
  return ts;
}

}  // namespace

bool ReadTimes(const std::string& path, FileTimes& times) {
  struct statx st {};
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_ATIME | STATX_MTIME | STATX_BTIME, &st) != 0) {
    return false;
  }
  std::uint64_t modified = ToFileTime(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
  std::uint64_t creation = modified;
  if ((st.stx_mask & STATX_BTIME) != 0) {
    creation = std::min(creation, ToFileTime(st.stx_btime.tv_sec, st.stx_btime.tv_nsec));
  }
  times.creation = creation;
  times.lastAccess = ToFileTime(st.stx_atime.tv_sec, st.stx_atime.tv_nsec);
  times.lastWrite = modified;
  return true;
}

bool WriteTimes(const std::string& path, const FileTimes& times) {
  struct timespec both[2] = {ToTimespec(times.lastAccess), ToTimespec(times.lastWrite)};
  return utimensat(AT_FDCWD, path.c_str(), both, 0) == 0;
}

bool WriteTimes(std::FILE* file, const FileTimes& times) {
  struct timespec both[2] = {ToTimespec(times.lastAccess), ToTimespec(times.lastWrite)};
  return futimens(fileno(file), both) == 0;
}

}  // namespace camdrop::platform
