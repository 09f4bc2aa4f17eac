#include "copy/file_copy.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "common/failure_reason.h"
#include "copy/hashing_copy.h"
#include "demux/write_failure.h"
#include "platform/atomic_write.h"
#include "platform/temporary_file.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace camdrop {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

StepResult<CopiedBytes> Failure(const char* why) { return {StepFailed(why)}; }

// A new temporary for this copy alone: never the file or link an earlier run left there.
FilePtr CreatePartial(const std::string& destination, platform::TemporaryFile& partial,
                      const char*& why) {
  platform::RemoveLeftOverTemporaries(destination);
  errno = 0;
  FilePtr out(platform::CreateTemporary(destination, partial));
  if (!out) why = WriteFailureReason(errno);
  return out;
}

}  // namespace

void DiscardPartialCopy(platform::TemporaryFile& partial) { platform::DiscardTemporary(partial); }

StepResult<CopiedBytes> CopyToPartial(const std::string& source, const std::string& destination,
                                      platform::TemporaryFile& partial,
                                      const ProgressCallback& progress,
                                      const CancelFlag* cancelFlag, const BlockWatch& watch) {
  const std::uint64_t total = platform::FileSizeOnDisk(source).value_or(0);
  FilePtr in(platform::OpenFile(source, "rb"));
  if (!in) return Failure(reason::kUnreadable);
  const char* cantCreate = nullptr;
  FilePtr out = CreatePartial(destination, partial, cantCreate);
  if (!out) return Failure(cantCreate);

  StepResult<CopiedBytes> copy =
      CopyAndHash(in.get(), out.get(), total, progress, cancelFlag, watch);
  ReportProgress(progress, 0);
  const char* failure = copy == StepStatus::Failed ? copy.reason : nullptr;
  // A source that holds more than was read makes the copy incomplete (a size on disk
  // below the length, from compression, never does).
  if (failure == nullptr && !IsCancelled(cancelFlag) && copy.value.bytes < total) {
    failure = reason::kUnreadable;
  }
  in.reset();
  if (std::fclose(out.release()) != 0 && failure == nullptr) failure = reason::kUnwritable;

  if (IsCancelled(cancelFlag) || failure != nullptr) {
    DiscardPartialCopy(partial);
    if (IsCancelled(cancelFlag)) return {StepCancelled()};
    return Failure(failure);
  }
  return {StepDone(), copy.value};
}

StepEnd FinishPartialCopy(platform::TemporaryFile& partial, const std::string& destination,
                          const FinalName& how) {
  // Times and a flush would otherwise go to a file that is not this job's.
  if (!platform::IsStillTemporary(partial)) {
    DiscardPartialCopy(partial);
    return StepFailed(reason::kTemporaryChanged);
  }
  // The flush after the times makes them last with the data: a power cut never leaves a
  // final name that carries the copy's own time.
  if (how.times != nullptr && !platform::WriteTimes(partial.path, *how.times)) {
    DiscardPartialCopy(partial);
    return StepFailed(reason::kUnwritable);
  }
  return platform::CommitTemporary(partial, destination, how.mayReplace);
}

}  // namespace camdrop
