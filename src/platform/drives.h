// Drives and removable volumes, and the room left on one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace camdrop::platform {

// True when drives are named by letters (Windows).
#ifdef _WIN32
inline constexpr bool kHasDriveLetters = true;
#else
inline constexpr bool kHasDriveLetters = false;
#endif

// Root folder of drive `letter`: "E:\". Meaningful only with kHasDriveLetters.
std::string DriveRoot(char letter);

// GetDriveTypeW on the drive's root reports a removable drive. Always false on Linux.
bool IsRemovableDrive(char letter);

// GetVolumeInformationW on the drive's root succeeds: a medium is present and readable.
// Always false on Linux.
bool HasReadableVolume(char letter);

// Linux: mount points of the mounted file systems whose disk is removable, on USB or an
// SD/MMC card, and whose root can be read, in mount-point order (see mount_info.h).
// Empty on Windows.
std::vector<std::string> RemovableMountPoints();

// Bytes that this user may still write into the file system holding `folder` (statvfs's
// f_bavail; GetDiskFreeSpaceExW's caller-available bytes), or nothing when it can't be
// asked or the file system does not tell (statvfs gives no blocks at all).
std::optional<std::uint64_t> FreeSpace(const std::string& folder);

}  // namespace camdrop::platform
