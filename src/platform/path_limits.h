// The longest path the system takes, for limits that users see.
#pragma once

#include <climits>
#include <cstddef>

namespace camdrop::platform {

// Characters of a whole path, its terminating zero not counted: MAX_PATH (260) less one on
// Windows, where many programs and the shell's folder picker stop there; PATH_MAX less one
// on Linux, the most that one system call takes.
#ifdef _WIN32
inline constexpr std::size_t kMaxPathLength = 259;
#else
inline constexpr std::size_t kMaxPathLength = PATH_MAX - 1;
#endif

}  // namespace camdrop::platform
