// Linux only: a limit on the address space just above what the process maps now, so that
// a new thread, whose stack takes megabytes, can't be had while smaller allocations can.
#pragma once

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>

namespace camdrop::test {

// Lets the address space grow by `room` bytes at most; false when the limit can't be set.
// The hard limit stays, so LiftAddressSpaceLimit can take it back.
inline bool LimitAddressSpaceGrowth(std::size_t room) {
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  rlimit limit{};
  if (pages <= 0 || getrlimit(RLIMIT_AS, &limit) != 0) return false;
  const rlimit tight{static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + room,
                     limit.rlim_max};
  return setrlimit(RLIMIT_AS, &tight) == 0;
}

inline void LiftAddressSpaceLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_AS, &limit);
}

}  // namespace camdrop::test
#endif
