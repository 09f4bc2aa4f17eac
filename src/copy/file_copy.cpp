#include "copy/file_copy.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "common/failure_reason.h"
#include "common/partial_path.h"
#include "copy/hashing_copy.h"
#include "demux/demux_error.h"
#include "platform/file_create.h"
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
FilePtr CreatePartial(const std::string& partial, const char*& why) {
  why = reason::kUnwritable;
  if (!platform::RemoveIfPresent(partial)) return nullptr;
  errno = 0;
  FilePtr out(platform::CreateNewFile(partial));
  if (!out) why = WriteFailureReason(errno);
  return out;
}

}  // namespace

void DiscardPartialCopy(const std::string& destination) {
  platform::RemoveFile(PartialPath(destination));
}

CopyOutcome CopyToPartial(const std::string& source, const std::string& destination,
                          const ProgressCallback& progress, const CancelFlag* cancelFlag,
                          const BlockWatch& watch) {
  const std::uint64_t total = platform::FileSizeOnDisk(source).value_or(0);
  FilePtr in(platform::OpenFile(source, "rb"));
  if (!in) return Failure(reason::kUnreadable);
  const std::string partial = PartialPath(destination);
  const char* cantCreate = nullptr;
  FilePtr out = CreatePartial(partial, cantCreate);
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
    platform::RemoveFile(partial);
    if (IsCancelled(cancelFlag)) return CopyOutcome{CopyResult::Cancelled, nullptr};
    return Failure(failure);
  }
  return CopyOutcome{CopyResult::Copied, nullptr, copy.bytes, copy.digest};
}

CopyOutcome FinishPartialCopy(const std::string& destination, const FinalName& how) {
  const std::string partial = PartialPath(destination);
  // The flush after the times makes them last with the data: a power cut never leaves a
  // final name that carries the copy's own time.
  if (how.times != nullptr && !platform::WriteTimes(partial, *how.times)) {
    platform::RemoveFile(partial);
    return Failure(reason::kUnwritable);
  }
  platform::IoFault flushed = platform::SyncPath(partial);
  if (flushed != platform::IoFault::None) {
    platform::RemoveFile(partial);
    return Failure(ReasonOf(flushed));
  }
  const char* notMoved = nullptr;
  if (how.mayReplace) {
    if (!platform::MoveReplacing(partial, destination)) notMoved = reason::kUnwritable;
  } else {
    switch (platform::MoveNoReplace(partial, destination)) {
      case platform::MoveResult::Moved: break;
      case platform::MoveResult::Exists: notMoved = reason::kAppeared; break;
      case platform::MoveResult::Failed: notMoved = reason::kUnwritable; break;
    }
  }
  if (notMoved != nullptr) {
    platform::RemoveFile(partial);
    return Failure(notMoved);
  }
  if (!platform::SyncFolder(platform::ParentFolder(destination))) {
    return Failure(reason::kUnwritable);
  }
  return CopyOutcome{CopyResult::Copied, nullptr};
}

CopyOutcome CopyFileWithProgress(const std::string& source, const std::string& destination,
                                 const ProgressCallback& progress, const CancelFlag* cancelFlag) {
  CopyOutcome outcome = CopyToPartial(source, destination, progress, cancelFlag);
  if (outcome.result != CopyResult::Copied) return outcome;
  if (IsCancelled(cancelFlag)) {
    DiscardPartialCopy(destination);
    return CopyOutcome{CopyResult::Cancelled, nullptr};
  }
  return FinishPartialCopy(destination);
}

}  // namespace camdrop
