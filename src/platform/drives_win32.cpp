// Win32 drives by letter, and the room left on one.
#include "platform/drives.h"

#include <windows.h>

#include "platform/wide_text_win32.h"

namespace camdrop::platform {

std::string DriveRoot(char letter) { return std::string(1, letter) + ":\\"; }

bool IsRemovableDrive(char letter) {
  return GetDriveTypeW(WidePath(DriveRoot(letter)).c_str()) == DRIVE_REMOVABLE;
}

bool HasReadableVolume(char letter) {
  // Only success matters; the label and file system name are not used.
  std::vector<wchar_t> volumeName(4096), fileSystem(4096);
  return GetVolumeInformationW(WidePath(DriveRoot(letter)).c_str(), volumeName.data(),
                               static_cast<DWORD>(volumeName.size()), nullptr, nullptr, nullptr,
                               fileSystem.data(), static_cast<DWORD>(fileSystem.size())) != 0;
}

std::vector<std::string> RemovableMountPoints() { return {}; }

std::optional<std::uint64_t> FreeSpace(const std::string& folder) {
  ULARGE_INTEGER available{};
  if (GetDiskFreeSpaceExW(WidePath(folder).c_str(), &available, nullptr, nullptr) == 0) {
    return std::nullopt;
  }
  return available.QuadPart;
}

}  // namespace camdrop::platform
