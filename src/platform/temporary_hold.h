// The system's side of a temporary (temporary_file.h): making it with a hold on it, its
// identity, and the removal of one that no job holds. For src/platform's own files.
#pragma once

#include <cstdio>
#include <string>

#include "platform/temporary_file.h"

namespace camdrop::platform {

// Windows refuses to rename or delete a file while the hold is open, this job's own move
// and removal too: it lets go first. Linux's lock stops no rename: the hold stays to the end.
#ifdef _WIN32
inline constexpr bool kHoldKeepsName = true;
#else
inline constexpr bool kHoldKeepsName = false;
#endif

// A new file at `path` (exclusive, as CreateNewFile), open for writing, with its hold and
// identity in `temporary` (whose path the caller sets); with `ownerOnly` readable by its
// owner alone (mode 0600 on Linux; on Windows the folder's inherited permissions say).
// nullptr with errno set.
std::FILE* CreateHeldFile(const std::string& path, TemporaryFile& temporary,
                          bool ownerOnly = false);

// Closes the hold, if any.
void ReleaseHold(TemporaryFile& temporary);

// Removes the file at `path` unless a job holds it or the system can't tell (true when it
// is gone afterwards).
bool RemoveUnlessHeld(const std::string& path);

}  // namespace camdrop::platform
