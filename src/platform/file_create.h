// Making, naming and removing the files a job writes, so that no job ever writes through a
// name that already exists (a link, another job's temporary) or silently replaces a file
// that appeared while it ran.
#pragma once

#include <cstdio>
#include <string>

namespace camdrop::platform {

// A new, empty file at `path`, opened for writing ("wb"), or nullptr when the name exists in
// any form (a file, a folder, a symbolic link, even one that leads nowhere) or can't be made:
// open with O_CREAT|O_EXCL|O_NOFOLLOW, CreateFileW with CREATE_NEW. errno tells why on both
// systems (EEXIST for a name that exists).
std::FILE* CreateNewFile(const std::string& path);

enum class MoveResult { Moved, Exists, Failed };

// Renames `from` to `to` only when nothing is named `to`: in one step where the system can
// (renameat2 with RENAME_NOREPLACE, else a hard link and an unlink; MoveFileExW without
// MOVEFILE_REPLACE_EXISTING, written through), and on file systems that have neither (FAT
// and exFAT through FUSE) a plain rename once `to` is seen to be free, which the caller's
// lock on the folder keeps other jobs from taking meanwhile. Exists: `to` is taken and
// nothing was changed.
MoveResult MoveNoReplace(const std::string& from, const std::string& to);

// True when something has the name `path`: a file, a folder, or a symbolic link, which is
// not followed (lstat; GetFileAttributesW, which looks at a link itself).
bool NameExists(const std::string& path);

// Removes the name `path` itself (a link is removed, never what it leads to). True when it
// is gone afterwards, also when it was not there.
bool RemoveIfPresent(const std::string& path);

}  // namespace camdrop::platform
