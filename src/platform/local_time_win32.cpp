// Win32: file times in the local time zone.
#include "platform/local_time.h"

#include <windows.h>

namespace camdrop::platform {

bool ToLocalCalendarTime(std::uint64_t fileTime, CalendarTime& local) {
  FILETIME utc;
  // FILETIME keeps the 64-bit count as two 32-bit halves.
  utc.dwLowDateTime = static_cast<DWORD>(fileTime & 0xFFFFFFFFu);
  utc.dwHighDateTime = static_cast<DWORD>(fileTime >> 32);
  SYSTEMTIME universal, zoned;
  if (!FileTimeToSystemTime(&utc, &universal)) return false;
  // The null zone means the computer's own; daylight saving follows the date being converted, not
  // today's.
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &universal, &zoned)) return false;
  local = {zoned.wYear, zoned.wMonth, zoned.wDay, zoned.wHour, zoned.wMinute, zoned.wSecond};
  return true;
}

}  // namespace camdrop::platform
