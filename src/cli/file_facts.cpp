/*
 * Turns a 100 ns tick count into a UTC date and time text with integer arithmetic alone, dropping
 * fractions of a second.
 */
#include "cli/file_facts.h"

#include <cstdio>

#include <fmt/format.h>

namespace camdrop::cli {

std::string IsoUtcTime(std::uint64_t fileTime) {
  constexpr std::int64_t kUnitsPerSecond = 10'000'000;
  constexpr std::int64_t kDaysFrom1601To1970 = 134'774;
  std::int64_t seconds = static_cast<std::int64_t>(fileTime / kUnitsPerSecond);
  std::int64_t days = seconds / 86'400 - kDaysFrom1601To1970;
  std::int64_t daySeconds = seconds % 86'400;

  // Days since 1970-01-01 to a civil date (H. Hinnant's algorithm).
  std::int64_t z = days + 719'468;
  std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  std::int64_t dayOfEra = z - era * 146'097;
  std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Years here begin in March, which puts the leap day last; index 0 is March, and 10 and 11 are
  // January and February of the next calendar year. For 2006-09-01, dayOfYear 184 gives index 6,
  // day 1, month 9.
  std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  std::int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  std::int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", year, month, day, daySeconds / 3600,
                     daySeconds / 60 % 60, daySeconds % 60);
}

}  // namespace camdrop::cli
