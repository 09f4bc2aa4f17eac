// Linux: file times in the local time zone (localtime_r).
#include "platform/local_time.h"

#include <time.h>

namespace camdrop::platform {

bool ToLocalCalendarTime(std::uint64_t fileTime, CalendarTime& local) {
  // 100 ns units since 1601 to seconds since 1970.
  constexpr std::uint64_t kUnitsPerSecond = 10000000;
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  time_t seconds = static_cast<time_t>(static_cast<std::int64_t>(fileTime / kUnitsPerSecond) -
                                       kSecondsFrom1601To1970);
  // localtime_r need not look at TZ again; tzset makes a changed TZ count.
  tzset();
  struct tm fields {};
  if (localtime_r(&seconds, &fields) == nullptr) return false;
  local = {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
           fields.tm_hour,        fields.tm_min,     fields.tm_sec};
  return true;
}

}  // namespace camdrop::platform
