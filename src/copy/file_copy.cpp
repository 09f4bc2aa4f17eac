#include "copy/file_copy.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "common/failure_reason.h"
#include "copy/hashing_copy.h"
#include "demux/write_failure.h"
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

const char* ReasonOf(HashedCopyStatus status) {
  switch (status) {
    case HashedCopyStatus::Copied:
    case HashedCopyStatus::Cancelled: return nullptr;
    case HashedCopyStatus::ReadFailed: return reason::kUnreadable;
    case HashedCopyStatus::DiskFull: return reason::kDiskFull;
    default: return reason::kUnwritable;
  }
}

const char* ReasonOf(platform::IoFault fault) {
  switch (fault) {
    case platform::IoFault::Read: return reason::kUnreadable;
    case platform::IoFault::DiskFull: return reason::kDiskFull;
    default: return reason::kUnwritable;
  }
}

CopyOutcome Failure(const char* why) { return CopyOutcome{CopyResult::Failed, why}; }

// A new temporary for this copy alone: never the file or link an earlier run left there.
FilePtr CreatePartial(const std::string& destination, platform::TemporaryFile& partial,
                      const char*& why) {
  platform::RemoveLeftOverTemporaries(destination);
  errno = 0;
  FilePtr out(platform::CreateTemporary(destination, partial));
  if (!out) why = WriteFailureReason(errno);
  return out;
}

const char* ReasonOf(platform::TemporaryMove move) {
  switch (move) {
    case platform::TemporaryMove::Moved: return nullptr;
    case platform::TemporaryMove::Exists: return reason::kAppeared;
    case platform::TemporaryMove::Changed: return reason::kTemporaryChanged;
    case platform::TemporaryMove::Failed: break;
  }
  return reason::kNotNamed;
}

}  // namespace

void DiscardPartialCopy(platform::TemporaryFile& partial) { platform::DiscardTemporary(partial); }

CopyOutcome CopyToPartial(const std::string& source, const std::string& destination,
                          platform::TemporaryFile& partial, const ProgressCallback& progress,
                          const CancelFlag* cancelFlag, const BlockWatch& watch) {
  const std::uint64_t total = platform::FileSizeOnDisk(source).value_or(0);
  FilePtr in(platform::OpenFile(source, "rb"));
  if (!in) return Failure(reason::kUnreadable);
  const char* cantCreate = nullptr;
  FilePtr out = CreatePartial(destination, partial, cantCreate);
  if (!out) return Failure(cantCreate);

  HashedCopy copy = CopyAndHash(in.get(), out.get(), total, progress, cancelFlag, watch);
  ReportProgress(progress, 0);
  const char* failure = ReasonOf(copy.status);
  // A source that holds more than was read makes the copy incomplete (a size on disk
  // below the length, from compression, never does).
  if (failure == nullptr && !IsCancelled(cancelFlag) && copy.bytes < total) {
    failure = reason::kUnreadable;
  }
  in.reset();
  if (std::fclose(out.release()) != 0 && failure == nullptr) failure = reason::kUnwritable;

  if (IsCancelled(cancelFlag) || failure != nullptr) {
    DiscardPartialCopy(partial);
    if (IsCancelled(cancelFlag)) return CopyOutcome{CopyResult::Cancelled, nullptr};
    return Failure(failure);
  }
  return CopyOutcome{CopyResult::Copied, nullptr, copy.bytes, copy.digest};
}

CopyOutcome FinishPartialCopy(platform::TemporaryFile& partial, const std::string& destination,
                              const FinalName& how) {
  // Times and a flush would otherwise go to a file that is not this job's.
  if (!platform::IsStillTemporary(partial)) {
    DiscardPartialCopy(partial);
    return Failure(reason::kTemporaryChanged);
  }
  // The flush after the times makes them last with the data: a power cut never leaves a
  // final name that carries the copy's own time.
  if (how.times != nullptr && !platform::WriteTimes(partial.path, *how.times)) {
    DiscardPartialCopy(partial);
    return Failure(reason::kUnwritable);
  }
  platform::IoFault flushed = platform::SyncPath(partial.path);
  if (flushed != platform::IoFault::None) {
    DiscardPartialCopy(partial);
    return Failure(ReasonOf(flushed));
  }
  if (const char* notMoved = ReasonOf(MoveTemporary(partial, destination, how.mayReplace))) {
    DiscardPartialCopy(partial);
    return Failure(notMoved);
  }
  if (!platform::SyncFolder(platform::ParentFolder(destination))) {
    return Failure(reason::kUnwritable);
  }
  return CopyOutcome{CopyResult::Copied, nullptr};
}

CopyOutcome CopyFileWithProgress(const std::string& source, const std::string& destination,
                                 const ProgressCallback& progress, const CancelFlag* cancelFlag) {
  platform::TemporaryFile partial;
  CopyOutcome outcome = CopyToPartial(source, destination, partial, progress, cancelFlag);
  if (outcome.result != CopyResult::Copied) return outcome;
  if (IsCancelled(cancelFlag)) {
    DiscardPartialCopy(partial);
    return CopyOutcome{CopyResult::Cancelled, nullptr};
  }
  return FinishPartialCopy(partial, destination);
}

}  // namespace camdrop
