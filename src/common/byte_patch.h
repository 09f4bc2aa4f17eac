// One byte that was changed in place after a file was written (the aspect repair's), so
// that a read-back can check it and still compare the rest with the source's digest.
#pragma once

#include <cstdint>

namespace camdrop {

struct BytePatch {
  std::uint64_t offset = 0;
  std::uint8_t original = 0;  // the byte as it was written first
  std::uint8_t written = 0;   // the byte that replaced it
};

}  // namespace camdrop
