#include "aspect/aspect_patch.h"

#include <cstdio>

#include "aspect/buffered_file.h"
#include "aspect/mpeg_video_codes.h"
#include "aspect/start_code.h"
#include "common/percent.h"
#include "platform/platform.h"

namespace camdrop {

PatchOutcome PatchSequenceHeaders(const std::string& path, const ProgressCallback& progress,
                                  const CancelFlag* cancelFlag) {
  PatchOutcome outcome;
  const std::uint64_t total = platform::FileSizeOnDisk(path).value_or(0);
  auto file = BufferedFile::Open(path, "r+b");
  if (!file) return outcome;
  outcome.opened = true;
  ReportProgress(progress, 0);

  std::uint8_t frameRateCode = 0;
  std::uint8_t newByte = 0;
  bool truncated = false;
  while (FindStartCode(*file, mpeg::kSequenceHeaderCode)) {
    if (IsCancelled(cancelFlag)) {
      outcome.cancelled = true;
      break;
    }
    ReportProgress(progress, PercentOf(static_cast<std::uint64_t>(file->Tell()), total));
    // The sizes are passed over; byte 3 holds aspect_ratio_information and frame_rate_code.
    // It is read even when its new value is known: a file that ends before it must not
    // grow by the byte written.
    std::uint8_t header[4];
    if (file->Read(header, 4) == 0) {
      truncated = true;
      break;
    }
    file->Seek(-1, SEEK_CUR);
    if (frameRateCode == 0) {
      frameRateCode = header[3] & 0x0F;
      newByte = static_cast<std::uint8_t>((mpeg::kAspect16By9 << 4) | frameRateCode);
    }
    if (file->Write(&newByte, 1) == 0) {
      outcome.writeFailed = true;
      break;
    }
    ++outcome.headersWritten;
  }
  // A file cut off inside a header keeps the bar at its last percent.
  if (!truncated) ReportProgress(progress, 0);
  if (!file->Close()) outcome.writeFailed = true;
  return outcome;
}

bool PatchAspectRatio(const std::string& path, const ProgressCallback& progress,
                      const CancelFlag* cancelFlag) {
  PatchOutcome outcome = PatchSequenceHeaders(path, progress, cancelFlag);
  return outcome.headersWritten > 0 && !outcome.writeFailed;
}

}  // namespace camdrop
