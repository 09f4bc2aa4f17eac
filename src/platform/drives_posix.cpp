// Linux: removable volumes from the mount table, and the room left on a file system.
#include "platform/drives.h"

#include <sys/statvfs.h>

#include <fstream>
#include <sstream>

#include "platform/mount_info.h"

namespace camdrop::platform {

std::string DriveRoot(char letter) { return std::string(1, letter) + ":/"; }

bool IsRemovableDrive(char) { return false; }

bool HasReadableVolume(char) { return false; }

std::vector<std::string> RemovableMountPoints() {
  std::ifstream in("/proc/self/mountinfo");
  std::ostringstream text;
  text << in.rdbuf();
  return CamcorderMountPoints(text.str(), "/sys");
}

std::optional<std::uint64_t> FreeSpace(const std::string& folder) {
  struct statvfs fs {};
  if (statvfs(folder.c_str(), &fs) != 0) return std::nullopt;
  // No blocks at all: a file system that does not tell its size (fusefat), not a full one.
  if (fs.f_blocks == 0) return std::nullopt;
  return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

}  // namespace camdrop::platform
