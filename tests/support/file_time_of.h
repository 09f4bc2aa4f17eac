// FILETIME (100 ns since 1601, UTC) of a UTC calendar time, for tests that name times.
#pragma once

#include <chrono>
#include <cstdint>

namespace camdrop::test {

inline std::uint64_t FileTimeOf(int year, int month, int day, int hour, int minute, int second) {
  using namespace std::chrono;
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  const sys_seconds time = sys_days{std::chrono::year{year} / month / day} + hours{hour} +
                           minutes{minute} + seconds{second};
  return static_cast<std::uint64_t>(time.time_since_epoch().count() + kSecondsFrom1601To1970) *
         10000000u;
}

}  // namespace camdrop::test
