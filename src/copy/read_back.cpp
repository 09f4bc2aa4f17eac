#include "copy/read_back.h"

#include "common/aligned_buffer.h"
#include "common/failure_reason.h"
#include "common/percent.h"
#include "platform/disk_reader.h"

namespace camdrop {
namespace {

constexpr std::size_t kBlockSize = 1024 * 1024;
static_assert(kBlockSize % platform::kDiskBlock == 0);

// Checks the patched bytes that fall in `block` (file offset `start`) and puts the
// original bytes back, so the block hashes as it was first written. False when the disk
// does not hold a patch's byte.
bool UndoPatches(std::uint8_t* block, std::uint64_t start, std::size_t count,
                 std::span<const BytePatch>& patches) {
  while (!patches.empty() && patches.front().offset < start + count) {
    const BytePatch& patch = patches.front();
    if (patch.offset < start) return false;  // not in increasing order
    std::uint8_t& byte = block[patch.offset - start];
    if (byte != patch.written) return false;
    byte = patch.original;
    patches = patches.subspan(1);
  }
  return true;
}

}  // namespace

StepEnd ReadBackAndCompare(const std::string& path, const ExpectedContent& expected,
                           const ProgressCallback& progress, const CancelFlag* cancelFlag) {
  platform::DiskReader file = platform::DiskReader::Open(path, platform::DiskReadOrder::InOrder);
  AlignedBuffer block = MakeAlignedBuffer(kBlockSize);
  if (!file.IsOpen() || !block) return StepFailed(reason::kUnwritable);

  ContentHash hash;
  std::span<const BytePatch> patches = expected.patches;
  std::uint64_t read = 0;
  bool same = true;
  ReportProgress(progress, 0);
  for (;;) {
    std::int64_t got = file.Read(block.get(), kBlockSize);
    if (got < 0) {
      ReportProgress(progress, 0);
      return StepFailed(reason::kUnwritable);
    }
    const auto count = static_cast<std::size_t>(got);
    if (count > 0) {
      if (!UndoPatches(block.get(), read, count, patches)) same = false;
      hash.Update(block.get(), count);
      read += count;
      ReportProgress(progress, PercentOf(read, expected.size));
    }
    // A file longer than expected differs: there is no need to read the rest of it.
    if (!same || read > expected.size || count < kBlockSize) break;
    if (IsCancelled(cancelFlag)) {
      ReportProgress(progress, 0);
      return StepCancelled();
    }
  }
  ReportProgress(progress, 0);
  if (!same || read != expected.size || !patches.empty() || hash.Digest() != expected.digest) {
    return StepFailed(reason::kDiffers);
  }
  return StepDone();
}

}  // namespace camdrop
