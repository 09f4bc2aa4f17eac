#include "copy/hashing_copy.h"

#include <cerrno>

#include "common/aligned_buffer.h"
#include "common/disk_full.h"
#include "common/failure_reason.h"
#include "common/percent.h"
#include "platform/disk_io.h"
#include "platform/files.h"

namespace camdrop {
namespace {

// Large enough that each read and write is one system call of real size; small enough to
// stay a small part of the job's memory.
constexpr std::size_t kBlockSize = 1024 * 1024;

StepEnd WriteFailure(int error) {
  return StepFailed(IsDiskFullError(error) ? reason::kDiskFull : reason::kUnwritable);
}

}  // namespace

StepResult<CopiedBytes> CopyAndHash(std::FILE* from, std::FILE* to, std::uint64_t total,
                                    const ProgressCallback& progress, const CancelFlag* cancelFlag,
                                    const BlockWatch& watch) {
  StepResult<CopiedBytes> result{StepDone()};
  std::uint64_t& copied = result.value.bytes;
  StepEnd& end = result;
  AlignedBuffer block = MakeAlignedBuffer(kBlockSize);
  if (!block) {
    end = StepFailed(reason::kUnwritable);
    return result;
  }
  // Whole blocks go straight to the descriptor: the write-behind sees every byte written.
  std::setvbuf(to, nullptr, _IONBF, 0);
  ContentHash hash;
  platform::WriteBehind writeBehind;
  ReportProgress(progress, 0);
  for (;;) {
    std::uint8_t* into = block.get();
    if (watch.space) {
      const std::span<std::uint8_t> lent = watch.space(kBlockSize);
      if (lent.size() >= kBlockSize) into = lent.data();
    }
    const std::size_t got = std::fread(into, 1, kBlockSize, from);
    if (std::ferror(from) != 0) {
      end = StepFailed(reason::kUnreadable);
      break;
    }
    if (got > 0) {
      hash.Update(into, got);
      errno = 0;
      if (std::fwrite(into, 1, got, to) != got) {
        end = WriteFailure(errno);
        break;
      }
      // The card's bytes are not read again: their pages leave the cache.
      copied += got;
      platform::ForgetReadBytes(from, copied);
      if (!platform::PushToDisk(to, writeBehind, copied)) {
        end = StepFailed(reason::kUnwritable);
        break;
      }
      if (watch.take) watch.take(std::span<const std::uint8_t>(into, got));
      ReportProgress(progress, PercentOf(writeBehind.onDisk, total));
    }
    if (got < kBlockSize) break;
    if (IsCancelled(cancelFlag)) {
      end = StepCancelled();
      break;
    }
  }
  if (!result.IsDone()) return result;

  errno = 0;
  if (!platform::SyncFile(to)) {
    end = WriteFailure(errno);
    return result;
  }
  result.value.digest = hash.Digest();
  ReportProgress(progress, PercentOf(copied, total));
  return result;
}

}  // namespace camdrop
