// Files that only their owner may read (a cache of pictures of the user's recordings), made
// the way every file Camdrop writes is: exclusively, never through an existing name or a link.
#pragma once

#include <cstdio>
#include <string>

namespace camdrop::platform {

// Creates the folders missing on the way to `path`; each one made here is open to its owner
// alone (0700 on Linux). True when `path` is a folder afterwards.
bool CreatePrivateFolders(const std::string& path);

// A new, empty file at `path`, opened for writing ("wb"), open to its owner alone (mode
// 0600 on Linux), or nullptr when the name exists in any form (a file, a link) or can't be
// made: O_CREAT|O_EXCL|O_NOFOLLOW; CreateFileW with CREATE_NEW.
std::FILE* CreatePrivateFile(const std::string& path);

}  // namespace camdrop::platform
