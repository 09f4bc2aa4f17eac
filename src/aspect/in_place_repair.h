// Repairs a widescreen video labelled 4:3 in place: the user's own file, often its only copy
// (camdrop-cli fix-aspect). Only the bytes that change are written, into the file itself,
// which so keeps its identity (the target of a symbolic link, every hard link, its owner and
// mode) and its times, put back after each write and before each flush so that a kill or a
// power cut leaves them too. The blocks that hold the changes are then read back from the
// disk and compared. The first sequence header, the one the widescreen test reads, is written
// last, once every other change is on the disk: a repair stopped by a cancel, a failure or a
// power cut leaves a file that the test still marks, and another run finishes it.
#pragma once

#include <cstdint>
#include <string>

#include "common/progress.h"

namespace camdrop {

enum class InPlaceStatus {
  Repaired,       // every change is on the disk and read back from it as written
  NothingToDo,    // every sequence header already holds the byte the repair writes
  NotMpeg2Video,  // not MPEG-2 video (aspect/mpeg2_video_file.h): unchanged
  NoHeaders,      // no MPEG-2 sequence header: unchanged
  CannotOpen,     // missing, read-only: unchanged
  ReadFailed,     // the file could not be read to its end: unchanged
  Cancelled,      // the headers rewritten are flushed and read back, the others as they were
  WriteFailed,    // a write or a flush failed: the headers before it may be rewritten
  Differs,        // the disk does not hold what was written
  Unverified,     // what was written could not be read back from the disk
};

struct InPlaceRepair {
  InPlaceStatus status = InPlaceStatus::CannotOpen;
  std::uint64_t changes = 0;    // sequence headers whose byte 3 the repair changes
  std::uint64_t rewritten = 0;  // of them, those written into the file
};

// Makes every sequence header of `path` say 16:9 (byte 3 as PatchSequenceHeaders writes
// it), following symbolic links to the file; a file that is not MPEG-2 video is left as it
// is. Progress: that of the search; the cancel flag is looked at once per header found and
// before each write.
InPlaceRepair RepairInPlace(const std::string& path, const ProgressCallback& progress,
                            const CancelFlag* cancelFlag);

}  // namespace camdrop
