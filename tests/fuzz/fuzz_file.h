// What the aspect fuzz targets share: the input as a real file in a folder of the
// process's own, and the read sizes and searches each input is run with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "aspect/start_code.h"
#include "aspect/video_stream.h"

namespace camdrop::fuzz {

// In memory where the machine has it: the patch flushes what it writes, which on a disk
// would make each input cost milliseconds.
inline const std::filesystem::path& WorkFolder(const char* target) {
  static const std::filesystem::path folder = [target] {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    auto path = base /
                ("camdrop-" + std::string(target) + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

// Writes the bytes to a fresh file; its path, or empty when it could not be written.
inline std::string WriteInput(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
  std::error_code error;
  std::filesystem::remove(path, error);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return {};
  bool ok = std::fwrite(data, 1, size, file) == size;
  ok = std::fclose(file) == 0 && ok;
  return ok ? path.string() : std::string();
}

// The input's length picks the size of the reads, so that the corpus and its mutations
// meet the program's own size and small ones whose reads end inside every header.
inline int ReadBlockSizeFor(std::size_t size) {
  switch (size % 4) {
    case 1: return 7;
    case 2: return 61;
    case 3: return 1000;
    default: return kVideoReadBlockSize;
  }
}

// The searches this processor has; the byte-by-byte one first, as the reference.
inline std::vector<PrefixSearch> Searches() {
  std::vector<PrefixSearch> searches;
  for (PrefixSearch search : {PrefixSearch::kBytewise, PrefixSearch::kSse2, PrefixSearch::kAvx2}) {
    if (IsPrefixSearchAvailable(search)) searches.push_back(search);
  }
  return searches;
}

// A difference between searches is a finding: abort so that the fuzzer keeps the input.
inline void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace camdrop::fuzz
