// The loop at the heart of a file copy: each block read from the card is hashed and
// written, and what is written is pushed on to the disk as the copy goes, so the card is
// read once and the bar follows what has reached the disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>

#include "common/content_hash.h"
#include "common/progress.h"
#include "common/step_result.h"

namespace camdrop {

// Sees each block read from the card, in order: what else must be learnt of a file is
// learnt from the one read the copy makes. It may lend the memory each block is read into,
// so that the block needs no copy of its own.
struct BlockWatch {
  // Memory for the next block of `size` bytes; empty: the copy's own.
  std::function<std::span<std::uint8_t>(std::size_t size)> space;
  // The block read, once it has been written; the copy no longer touches its memory.
  std::function<void(std::span<const std::uint8_t> block)> take;
};

// What a copy of a card file read. Also with Cancelled or Failed: the bytes so far.
struct CopiedBytes {
  std::uint64_t bytes = 0;  // read from the card, hashed and written
  ContentDigest digest{};   // of those bytes, with Done
};

// Copies `from` to its end into `to` (both fresh streams; `to` is made unbuffered), then
// flushes `to` to the disk. Progress: 0, after each block the percent of `total` known to
// be on the disk, 100 once flushed; the caller ends it. The cancel flag is looked at after
// each block. `watch`, when given, sees each block read. Failed: a read error
// (reason::kUnreadable), a full disk (reason::kDiskFull), any other failed write or no
// memory for the block (reason::kUnwritable).
StepResult<CopiedBytes> CopyAndHash(std::FILE* from, std::FILE* to, std::uint64_t total,
                                    const ProgressCallback& progress, const CancelFlag* cancelFlag,
                                    const BlockWatch& watch = {});

}  // namespace camdrop
