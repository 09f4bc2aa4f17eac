// Windows: the volume serial number and the file index, and the file's ChangeTime.
#include "platform/file_identity.h"

#include <windows.h>

#include "platform/wide_text_win32.h"

namespace camdrop::platform {
namespace {

// A handle for the attributes alone: FILE_FLAG_BACKUP_SEMANTICS opens folders too.
HANDLE OpenForAttributes(const std::string& path, DWORD flags) {
  return CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

NodeIdentity NodeOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return NodeIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace

std::optional<NodeIdentity> FolderIdentity(const std::string& path) {
  // Without FILE_FLAG_OPEN_REPARSE_POINT: links and junctions are followed.
  HANDLE handle = OpenForAttributes(path, 0);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return std::nullopt;
  return NodeOf(info);
}

std::optional<FileState> FileStateOf(const std::string& path) {
  HANDLE handle = OpenForAttributes(path, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  const bool known = GetFileInformationByHandle(handle, &info) != 0 &&
                     GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) != 0;
  CloseHandle(handle);
  if (!known) return std::nullopt;
  const DWORD notRegular =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  return FileState{{NodeOf(info), basic.ChangeTime.QuadPart},
                   (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                   (info.dwFileAttributes & notRegular) == 0};
}

}  // namespace camdrop::platform
