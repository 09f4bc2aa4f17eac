// The POSIX side's exclusive creation with a mode of the caller's choice (0600 for files
// that only their owner may read).
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace camdrop::platform {

// As CreateNewFile, with `mode` (before the umask) for the new file.
std::FILE* CreateNewFileWithMode(const std::string& path, mode_t mode);

}  // namespace camdrop::platform
