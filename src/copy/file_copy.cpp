#include "copy/file_copy.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

#include "common/aligned_buffer.h"
#include "common/percent.h"
#include "platform/platform.h"

namespace camdrop {
namespace {

constexpr std::size_t kBlockSize = 1024 * 1024;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::string PartialCopyPath(const std::string& destination) { return destination + ".part"; }

CopyResult CopyFileWithProgress(const std::string& source, const std::string& destination,
                                const ProgressCallback& progress, const CancelFlag* cancelFlag) {
  const std::uint64_t total = platform::FileSizeOnDisk(source).value_or(0);
  FilePtr in(platform::OpenFile(source, "rb"));
  if (!in) return CopyResult::Failed;
  const std::string partial = PartialCopyPath(destination);
  FilePtr out(platform::OpenFile(partial, "wb"));
  if (!out) return CopyResult::Failed;
  AlignedBuffer block = MakeAlignedBuffer(kBlockSize);
  if (!block) {
    out.reset();
    platform::RemoveFile(partial);
    return CopyResult::Failed;
  }

  std::uint64_t copied = 0;
  bool failed = false;
  ReportProgress(progress, 0);
  for (;;) {
    std::int64_t got = platform::CopyFileBytes(in.get(), out.get(), kBlockSize,
                                               reinterpret_cast<char*>(block.get()));
    if (got < 0) {
      failed = true;  // a read error or a short write
      break;
    }
    if (got > 0) {
      copied += static_cast<std::uint64_t>(got);
      ReportProgress(progress, PercentOf(copied, total));
    }
    if (IsCancelled(cancelFlag) || got < static_cast<std::int64_t>(kBlockSize)) break;
  }
  ReportProgress(progress, 0);

  // A source that holds more than was read makes the copy incomplete (a size on disk
  // below the length, from compression, never does).
  if (copied < total) failed = true;
  in.reset();
  if (!platform::SyncFile(out.get())) failed = true;
  if (std::fclose(out.release()) != 0) failed = true;

  if (IsCancelled(cancelFlag) || failed || !platform::MoveReplacing(partial, destination)) {
    platform::RemoveFile(partial);
    return IsCancelled(cancelFlag) ? CopyResult::Cancelled : CopyResult::Failed;
  }
  return CopyResult::Copied;
}

}  // namespace camdrop
