// The file that a job writes under a name of its own until it is whole and checked:
// "<final name>.<16 hex digits>.part" beside its final name, the digits random. Two jobs
// that write one folder through two mounts (two computers on one share), where the folder's
// lock can't keep them apart, never write one temporary. The job holds its temporary from
// its creation to its move: another job sees that it is in use and leaves it alone, and the
// move checks first that the name still leads to the file this job made.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace camdrop::platform {

// One temporary of this job. Removed when it goes out of scope still unmoved, so that no
// failure, cancel or exception on the way leaves it behind.
struct TemporaryFile {
  std::string path;          // empty: none
  std::intptr_t hold = -1;   // Linux: a descriptor with flock(LOCK_EX) on the file;
                             // Windows: a handle that shares no deletion or renaming
  std::uint64_t device = 0;  // the file as made: st_dev and st_ino; the volume serial
  std::uint64_t index = 0;   // number and file index

  TemporaryFile() = default;
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();
};

// Makes a new temporary for `finalPath` beside it, exclusively (never through an existing
// name or a link; another random name when one is taken), and takes hold of it; with
// `ownerOnly` readable by its owner alone (mode 0600 on Linux). Whatever `temporary` held
// before is discarded first. Returns the file open for writing ("wb"), or nullptr with
// errno set.
std::FILE* CreateTemporary(const std::string& finalPath, TemporaryFile& temporary,
                           bool ownerOnly = false);

// True when the temporary's name still leads to the very file that was made, not to one
// that another program put in its place.
bool IsStillTemporary(const TemporaryFile& temporary);

enum class TemporaryMove {
  Moved,    // `to` is the file this job made
  Exists,   // `to` is taken and was not to be replaced; the temporary is kept
  Changed,  // the temporary's name no longer leads to the file this job made: nothing was
            // moved, and whatever is there now is not this job's to remove
  Failed,   // the system refused the move; the temporary is kept
};

// Gives the temporary the name `to`, when it is still the file this job made: replacing a
// file of that name with `replace` (MoveReplacing), else never (MoveNoReplace). Moved and
// Changed let go of it; after Exists and Failed it is still this job's to discard.
TemporaryMove MoveTemporary(TemporaryFile& temporary, const std::string& to, bool replace);

// Removes the temporary when its name still leads to the file this job made, and lets go
// of it. Nothing to do for none.
void DiscardTemporary(TemporaryFile& temporary);

// True when the file name `name` is one of a temporary of `finalName`: this program's own
// "<finalName>.<16 hex digits>.part", or "<finalName>.part" of its earlier versions.
bool IsTemporaryOf(std::string_view name, std::string_view finalName);

// Removes the temporaries of `finalPath` that interrupted jobs left beside it and that no
// job holds any more. One that a live job holds, or that can't be told apart from one
// because the file system refuses locks, stays; so does one that can't be removed. A
// link under such a name is removed itself, never followed.
void RemoveLeftOverTemporaries(const std::string& finalPath);

}  // namespace camdrop::platform
