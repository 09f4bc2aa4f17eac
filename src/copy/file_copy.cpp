#include "copy/file_copy.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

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
  std::unique_ptr<char[]> block(new (std::nothrow) char[kBlockSize]);
  if (!block) {
    out.reset();
    platform::RemoveFile(partial);
    return CopyResult::Failed;
  }

  std::uint64_t copied = 0;
  bool failed = false;
  ReportProgress(progress, 0);
  for (;;) {
    std::size_t got = std::fread(block.get(), 1, kBlockSize, in.get());
    if (got > 0) {
      if (std::fwrite(block.get(), 1, got, out.get()) != got) {
        failed = true;
        break;
      }
      copied += got;
      ReportProgress(progress, PercentOf(copied, total));
    }
    if (IsCancelled(cancelFlag) || got < kBlockSize) break;
  }
  ReportProgress(progress, 0);

  // A read error ends the copy like the end of the file would; a source that holds more
  // than was read makes it incomplete all the same (a size on disk below the length,
  // from compression, never does).
  if (std::ferror(in.get()) != 0 || copied < total) failed = true;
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
