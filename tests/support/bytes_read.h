// How many bytes the calling thread has read from files so far, as the system counts them:
// for tests that show how far a reader went into a file.
#pragma once

#include <cstdint>
#include <optional>

namespace camdrop::test {

// The thread's read calls' bytes (Linux: rchar of /proc/thread-self/io); nothing where the
// system does not count them.
std::optional<std::uint64_t> BytesReadByThisThread();
// The same of every thread of the process (/proc/self/io).
std::optional<std::uint64_t> BytesReadByThisProcess();

}  // namespace camdrop::test
