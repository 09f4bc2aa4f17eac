// A whole file put under its name in one step, so that the name never shows a file that is
// not whole and a failure never costs the file the name had: written under a temporary name
// beside it, flushed to the disk, renamed to it, and the folder's entry flushed.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "common/step_result.h"
#include "platform/temporary_file.h"

namespace camdrop::platform {

// Makes the temporary, written and closed, the file `to`: flushes its data to the disk,
// gives it the name (replacing a file of that name only with `replace`), and flushes the
// folder's entry. Failed with (common/failure_reason.h) kTemporaryChanged when its name no
// longer leads to the file that was made, kUnwritable or kDiskFull when the flush failed,
// kAppeared when `to` is taken and not to be replaced, kNotNamed when the system refused
// the rename: each time with the temporary removed (when it is still this job's) and `to`
// as it was. Failed with kUnwritable when the folder's entry could not be flushed: the file
// has its name, which a power cut may still take from it.
StepEnd CommitTemporary(TemporaryFile& temporary, const std::string& to, bool replace);

// How WriteAtomically makes the file and gives it its name.
struct AtomicWrite {
  bool replace = true;     // replaces a file of that name (else kAppeared, and it stays)
  bool ownerOnly = false;  // readable by its owner alone (mode 0600 on Linux)
  // The temporary's name: null for one of this write's own ("<path>.<16 hex digits>.part",
  // as temporary_file.h makes it), else "<path><fixedSuffix>", whatever an earlier write
  // left under it removed first (a link itself, never followed).
  const char* fixedSuffix = nullptr;
};

// Writes the file `path` whole: `write` fills the temporary, made exclusively (never
// through an existing name or a link), and returns false when it failed; the temporary is
// closed and committed as CommitTemporary does. Failed with kUnwritable or kDiskFull when
// the temporary can't be made, written or closed (with nothing left under its name), else
// as CommitTemporary says.
StepEnd WriteAtomically(const std::string& path, const AtomicWrite& how,
                        const std::function<bool(std::FILE*)>& write);

}  // namespace camdrop::platform
