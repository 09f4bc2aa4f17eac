/*
 * Turns a caller's write into a temporary file that takes the target name only once it is
 * complete. WriteAtomically creates, fills and closes the temporary, then hands it to
 * CommitTemporary, which checks, flushes and renames it in that order. Both pass along one
 * TemporaryFile record, and a failure before the rename discards what it describes. Failures in
 * creating, writing or closing travel as errno until WriteReason turns them into a reason.
 */
#include "platform/atomic_write.h"

#include <cerrno>

#include "common/disk_full.h"
#include "common/failure_reason.h"
#include "platform/file_create.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/temporary_hold.h"

namespace camdrop::platform {
namespace {

const char* WriteReason(int error) {
  return IsDiskFullError(error) ? reason::kDiskFull : reason::kUnwritable;
}

// Null means the move succeeded, so CommitTemporary's `if` enters its failure branch only for the
// other results.
const char* ReasonOf(TemporaryMove move) {
  switch (move) {
    case TemporaryMove::Moved: return nullptr;
    case TemporaryMove::Exists: return reason::kAppeared;
    case TemporaryMove::Changed: return reason::kTemporaryChanged;
    case TemporaryMove::Failed: break;
  }
  return reason::kNotNamed;
}

// The temporary under the fixed name `path`: made anew, never written through a name left
// there, which may be a link or another instance's temporary.
std::FILE* CreateFixedTemporary(const std::string& path, bool ownerOnly, TemporaryFile& temporary) {
  if (!RemoveIfPresent(path)) return nullptr;
  temporary.path = path;
  std::FILE* file = CreateHeldFile(path, temporary, ownerOnly);
  if (file == nullptr) {
    // Saved across the cleanup, since WriteAtomically reads errno to tell a full disk from other
    // failures.
    const int error = errno;
    temporary.path.clear();
    errno = error;
  }
  return file;
}

}  // namespace

StepEnd CommitTemporary(TemporaryFile& temporary, const std::string& to, bool replace) {
  // A flush would otherwise go to a file that is not this job's.
  if (!IsStillTemporary(temporary)) {
    DiscardTemporary(temporary);
    return StepFailed(reason::kTemporaryChanged);
  }
  switch (SyncPath(temporary.path)) {
    case IoFault::None: break;
    case IoFault::DiskFull: DiscardTemporary(temporary); return StepFailed(reason::kDiskFull);
    default: DiscardTemporary(temporary); return StepFailed(reason::kUnwritable);
  }
  if (const char* notMoved = ReasonOf(MoveTemporary(temporary, to, replace))) {
    DiscardTemporary(temporary);
    return StepFailed(notMoved);
  }
  // The rename has already used up the temporary name, so this failure has nothing to discard.
  if (!SyncFolder(ParentFolder(to))) return StepFailed(reason::kUnwritable);
  return StepDone();
}

StepEnd WriteAtomically(const std::string& path, const AtomicWrite& how,
                        const std::function<bool(std::FILE*)>& write) {
  TemporaryFile temporary;
  errno = 0;
  std::FILE* file = how.fixedSuffix != nullptr
                        ? CreateFixedTemporary(path + how.fixedSuffix, how.ownerOnly, temporary)
                        : CreateTemporary(path, temporary, how.ownerOnly);
  if (file == nullptr) return StepFailed(WriteReason(errno));
  // Cleared so that a `write` returning false without setting errno isn't blamed on a stale
  // disk-full error.
  errno = 0;
  bool written = write(file);
  int error = errno;
  // Closing writes out what stdio still buffers, so a full disk may first show here. If `write`
  // had already failed, its own error is kept.
  if (std::fclose(file) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) {
    DiscardTemporary(temporary);
    return StepFailed(WriteReason(error));
  }
  return CommitTemporary(temporary, path, how.replace);
}

}  // namespace camdrop::platform
