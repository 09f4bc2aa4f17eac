// File times as the computer's local calendar time.
#pragma once

#include <cstdint>

namespace camdrop::platform {

struct CalendarTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// A FILETIME value (100 ns units since 1601-01-01 UTC) as calendar fields in the computer's
// current time zone, daylight saving time included (SystemTimeToTzSpecificLocalTime;
// localtime_r, which follows TZ as it is at the time of the call). False when it can't be
// converted.
bool ToLocalCalendarTime(std::uint64_t fileTime, CalendarTime& local);

}  // namespace camdrop::platform
