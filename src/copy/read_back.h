// Reads a written file back from the disk and compares it with what was meant to reach it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/byte_patch.h"
#include "common/content_hash.h"
#include "common/progress.h"
#include "common/step_result.h"

namespace camdrop {

// What a file should hold: `size` bytes whose digest is `digest`, changed by `patches`
// (by increasing offset, one per byte).
struct ExpectedContent {
  std::uint64_t size = 0;
  ContentDigest digest;
  std::span<const BytePatch> patches;
};

// Reads `path` back from the disk, not from the cache, and compares it with `expected`:
// at each patch the disk must hold the patch's written byte, and the digest is taken with
// the original byte in its place, so that a repaired copy compares with its source's
// digest and the repair's own bytes are checked too. Done when the disk holds what it
// should; Failed with reason::kDiffers when it holds anything else, with kUnwritable when
// the file can't be read back (it was written, so it is the disk that failed it); or
// Cancelled. Progress: 0, the percent after each block, 0; the cancel flag is looked at
// after each block.
StepEnd ReadBackAndCompare(const std::string& path, const ExpectedContent& expected,
                           const ProgressCallback& progress, const CancelFlag* cancelFlag);

}  // namespace camdrop
