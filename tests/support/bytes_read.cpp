#include "support/bytes_read.h"

#include <fstream>
#include <string>

namespace camdrop::test {

std::optional<std::uint64_t> BytesReadByThisThread() {
#ifdef __linux__
  std::ifstream io("/proc/thread-self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
#endif
  return std::nullopt;
}

}  // namespace camdrop::test
