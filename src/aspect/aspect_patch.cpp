#include "aspect/aspect_patch.h"

#include <cstdio>

#include "aspect/mpeg_video_codes.h"
#include "aspect/video_headers.h"
#include "aspect/video_stream.h"
#include "common/percent.h"
#include "platform/platform.h"

namespace camdrop {

namespace {

// Rewrites byte 3 of each sequence header of the video stream through a handle of its
// own, at the byte's offset in the file; the stream is read through another.
class HeaderPatch final : public HeaderHandler {
 public:
  HeaderPatch(std::FILE* file, std::uint64_t total, const ProgressCallback& progress, const CancelFlag* cancelFlag,
              PatchOutcome& outcome)
      : file_(file), total_(total), progress_(progress), cancelFlag_(cancelFlag), outcome_(outcome) {}

  int BytesWanted(std::uint8_t code, std::int64_t valueOffset) override {
    if (code != mpeg::kSequenceHeaderCode) return 0;
    if (IsCancelled(cancelFlag_)) {
      outcome_.cancelled = true;
      return 0;
    }
    ReportProgress(progress_, PercentOf(static_cast<std::uint64_t>(valueOffset + 1), total_));
    // The sizes are passed over; byte 3 holds aspect_ratio_information and frame_rate_code.
    return 4;
  }

  int Collected(const HeaderBytes& header) override {
    if (frameRateCode_ == 0) {
      frameRateCode_ = header.bytes[3] & 0x0F;
      newByte_ = static_cast<std::uint8_t>((mpeg::kAspect16By9 << 4) | frameRateCode_);
    }
    // The flush makes a failed write show here rather than at close.
    if (!platform::SeekFile(file_, header.offsets[3], SEEK_SET) || std::fwrite(&newByte_, 1, 1, file_) != 1 ||
        std::fflush(file_) != 0) {
      outcome_.writeFailed = true;
      return 0;
    }
    ++outcome_.headersWritten;
    if (header.bytes[3] != newByte_) {
      outcome_.patches.push_back(BytePatch{static_cast<std::uint64_t>(header.offsets[3]),
                                           header.bytes[3], newByte_});
    }
    return 0;
  }

  // A header whose byte 3 lies past the end is left alone: the file keeps its length.
  void CutShort(const HeaderBytes&) override { truncated = true; }

  bool Done() override { return outcome_.cancelled || outcome_.writeFailed; }

  bool truncated = false;

 private:
  std::FILE* file_;
  std::uint64_t total_;
  const ProgressCallback& progress_;
  const CancelFlag* cancelFlag_;
  PatchOutcome& outcome_;
  std::uint8_t frameRateCode_ = 0;
  std::uint8_t newByte_ = 0;
};

}  // namespace

PatchOutcome PatchSequenceHeaders(const std::string& path, const ProgressCallback& progress,
                                  const CancelFlag* cancelFlag) {
  PatchOutcome outcome;
  const std::uint64_t total = platform::FileSizeOnDisk(path).value_or(0);
  // Opened for writing first: a read-only file is left alone and no progress is shown.
  std::FILE* file = platform::OpenFile(path, "r+b");
  if (file == nullptr) return outcome;
  // Unbuffered: a buffered stream reads a block after each seek, and the file is read
  // once already, by the search.
  std::setvbuf(file, nullptr, _IONBF, 0);
  ReportProgress(progress, 0);

  HeaderPatch patch(file, total, progress, cancelFlag, outcome);
  VideoHeaderScanner scanner(patch);
  const VideoRead read = ScanVideoStream(path, scanner, patch);
  outcome.opened = read.opened;
  outcome.readFailed = read.readFailed;
  // A file cut off inside a header keeps the bar at its last percent.
  if (!patch.truncated) ReportProgress(progress, 0);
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
