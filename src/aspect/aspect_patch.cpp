#include "aspect/aspect_patch.h"

#include <cstdio>
#include <vector>

#include "aspect/mpeg_video_codes.h"
#include "aspect/sequence_header_search.h"
#include "common/percent.h"
#include "platform/platform.h"

namespace camdrop {

namespace {

// Byte 3 of each header says 16:9 with the frame rate of the first header that has one;
// written through an unbuffered handle at its offset, each write flushed so that a
// failure shows at once and stops the patch.
void WriteHeaders(std::FILE* file, const std::vector<SequenceHeaderAt>& headers, PatchOutcome& outcome) {
  std::uint8_t frameRateCode = 0;
  std::uint8_t newByte = 0;
  for (const SequenceHeaderAt& header : headers) {
    if (frameRateCode == 0) {
      frameRateCode = header.byte3 & 0x0F;
      newByte = static_cast<std::uint8_t>((mpeg::kAspect16By9 << 4) | frameRateCode);
    }
    if (!platform::SeekFile(file, header.byte3Offset, SEEK_SET) || std::fwrite(&newByte, 1, 1, file) != 1 ||
        std::fflush(file) != 0) {
      outcome.writeFailed = true;
      return;
    }
    ++outcome.headersWritten;
    if (header.byte3 != newByte) {
      outcome.patches.push_back(BytePatch{static_cast<std::uint64_t>(header.byte3Offset), header.byte3, newByte});
    }
  }
}

}  // namespace

PatchOutcome PatchSequenceHeaders(const std::string& path, const ProgressCallback& progress,
                                  const CancelFlag* cancelFlag) {
  PatchOutcome outcome;
  // Opened for writing first: a read-only file is left alone and no progress is shown.
  std::FILE* file = platform::OpenFile(path, "r+b");
  if (file == nullptr) return outcome;
  // Unbuffered: a buffered stream reads a block after each seek, and the file is read
  // once already, by the search.
  std::setvbuf(file, nullptr, _IONBF, 0);
  ReportProgress(progress, 0);

  const SequenceHeaderSearch found = FindSequenceHeaders(path, progress, cancelFlag);
  outcome.opened = found.read.opened;
  outcome.readFailed = found.read.readFailed;
  outcome.cancelled = found.cancelled;
  // A cancelled search writes nothing: the file stays as it was.
  if (!found.cancelled) WriteHeaders(file, found.headers, outcome);
  // A file cut off inside a header keeps the bar at its last percent.
  if (!found.cutShort) ReportProgress(progress, 0);
  // What is written reaches the disk before the copy is called repaired.
  if (outcome.headersWritten > 0 && !platform::SyncFile(file)) outcome.writeFailed = true;
  if (std::fclose(file) != 0) outcome.writeFailed = true;
  return outcome;
}

bool PatchAspectRatio(const std::string& path, const ProgressCallback& progress,
                      const CancelFlag* cancelFlag) {
  PatchOutcome outcome = PatchSequenceHeaders(path, progress, cancelFlag);
  return outcome.headersWritten > 0 && !outcome.writeFailed && !outcome.readFailed;
}

}  // namespace camdrop
