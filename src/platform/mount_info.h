// Linux's table of mounted file systems (/proc/self/mountinfo) and the sysfs facts that tell
// a camcorder's card or USB drive from a fixed disk. Plain text and file reads, so that
// the logic can be tried on sample tables and folder trees on any system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace camdrop::platform {

struct MountEntry {
  std::string majorMinor;  // "8:17": the block device's numbers
  std::string mountPoint;  // with the table's octal escapes (\040 ...) undone
  std::string fsType;
  std::string source;
};

// The lines of a mountinfo text that have all their fields; other lines are passed over.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// True when block device `majorMinor`, looked up under `sysRoot` (normally "/sys") as
// dev/block/<major:minor>, is on a disk whose "removable" file says 1, or has a USB or
// SD/MMC device in its device path.
bool IsCamcorderDevice(const std::string& sysRoot, const std::string& majorMinor);

// True when a mount of the table stands on a camcorder device: its major:minor as above, or,
// for a FUSE mount of a block device ("fuseblk": exFAT and NTFS cards through FUSE), whose
// numbers need not be the disk's, the device its source names (class/block/<name>).
bool IsCamcorderMount(const std::string& sysRoot, const MountEntry& mount);

// Mount points of the table's camcorder mounts whose root can be read, sorted byte-wise.
std::vector<std::string> CamcorderMountPoints(std::string_view mountInfo,
                                              const std::string& sysRoot);

}  // namespace camdrop::platform
