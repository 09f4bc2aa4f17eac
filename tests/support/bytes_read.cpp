/*
 * Looks for the `rchar:` line in a Linux io counter file; the two public calls differ only in
 * whose file they name, and on other systems both give nothing.
 */
#include "support/bytes_read.h"

#include <fstream>
#include <string>

namespace camdrop::test {

namespace {

std::optional<std::uint64_t> BytesReadAsCountedIn(const char* file) {
#ifdef __linux__
  std::ifstream io(file);
  std::string key;
  std::uint64_t value = 0;
  // A file that can't be opened fails the first extraction, so the result is nullopt, not zero.
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
#else
  (void)file;
#endif
  return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> BytesReadByThisThread() {
  return BytesReadAsCountedIn("/proc/thread-self/io");
}

std::optional<std::uint64_t> BytesReadByThisProcess() {
  return BytesReadAsCountedIn("/proc/self/io");
}

}  // namespace camdrop::test
