// Repairs the copy of a widescreen video labelled 4:3: every MPEG-2 sequence header of its
// video stream is made to say 16:9, in place, and nothing else in the file changes. The
// headers are found through the packet structure (aspect/sequence_header_search.h), also
// those that packets split; the bytes of other streams are never touched. MPEG-1 program
// streams are left as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/byte_patch.h"
#include "common/progress.h"
#include "common/step_result.h"

namespace camdrop {

// What a patch wrote, also when it failed part way.
struct PatchedHeaders {
  std::uint64_t headersWritten = 0;  // sequence headers rewritten
  std::vector<BytePatch> patches;    // each byte changed, by increasing offset, so a
                                     // read-back of the file can check them
};

// Rewrites byte 3 of every sequence header (aspect_ratio_information 3 and the
// frame_rate_code of the first header whose code is not 0). Progress goes from 0 to the
// percent of the file passed and back to 0; the cancel flag is looked at once per header,
// and a cancelled patch writes nothing. The headers are all found before any is written.
// When a header was written, the file's data is flushed to the disk (SyncFile) before it
// is closed, so a copy reported repaired stays repaired after a power cut.
// Failed: reason::kUnwritable when the file is missing, read-only or there is no memory, or
// a write (or the final flush) failed and stopped the patch; else reason::kUnreadable when a
// read error ended the search early, leaving later headers unseen. Done with no header
// written: there was none.
StepResult<PatchedHeaders> PatchSequenceHeaders(const std::string& path,
                                                const ProgressCallback& progress,
                                                const CancelFlag* cancelFlag);

}  // namespace camdrop
