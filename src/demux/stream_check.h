// A check of a run's stream files once they are written and flushed, before any of them
// gets its final name: the copy job reads each back from the disk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/content_hash.h"

namespace camdrop {

// One stream file as the run wrote it.
struct WrittenStream {
  std::string path;  // the temporary it was written under, flushed and closed
  std::uint64_t size = 0;
  ContentDigest digest;  // of the bytes handed to the disk
};

// Returns nullptr when every file holds what was written, else a short reason
// (common/failure_reason.h) that fails the run.
using StreamCheck = std::function<const char*(const std::vector<WrittenStream>& files)>;

}  // namespace camdrop
