// A lock that one job holds on its destination folder while it writes there, so that two
// jobs (two windows, the window and camdrop-cli) never write into one folder at once. It is
// the system's own lock, released when the holder ends however it ends.
#pragma once

#include <cstdint>
#include <string>

namespace camdrop::platform {

struct FolderLock {
  std::intptr_t handle = -1;  // -1: not held
};

enum class LockResult {
  Held,         // this job holds the folder
  Busy,         // another job holds it
  Unsupported,  // the folder or its file system can't be locked: the job goes on without,
                // and says so
};

// Linux: flock(LOCK_EX | LOCK_NB) on the folder itself, which leaves nothing in it. Windows,
// which can't lock a folder: a hidden "Camdrop.lock" in it, opened with no sharing and
// removed by the system when its handle closes.
LockResult LockFolder(const std::string& folder, FolderLock& lock);

void UnlockFolder(FolderLock& lock);

}  // namespace camdrop::platform
