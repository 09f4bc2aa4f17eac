// Windows: folders told apart by volume serial number and file index.
#include "platform/folder_identity.h"

#include <windows.h>

#include <vector>

#include "platform/wide_text_win32.h"

namespace camdrop::platform {
namespace {

struct Identity {
  DWORD volume = 0, indexHigh = 0, indexLow = 0;
  bool operator==(const Identity& other) const {
    return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow;
  }
};

// A folder's handle for its attributes alone: FILE_FLAG_BACKUP_SEMANTICS opens folders, and
// without FILE_FLAG_OPEN_REPARSE_POINT the links are followed.
HANDLE OpenForIdentity(const std::wstring& path) {
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool IdentityOf(HANDLE handle, Identity& identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return false;
  identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return true;
}

bool IdentityOf(const std::wstring& path, Identity& identity) {
  HANDLE handle = OpenForIdentity(path);
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool known = IdentityOf(handle, identity);
  CloseHandle(handle);
  return known;
}

// The path the system reached for `handle`, links resolved ("\\?\C:\..." or
// "\\?\UNC\server\share\..."); empty when it can't say.
std::wstring FinalPath(HANDLE handle) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return {};
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(n + 1);
  }
}

// True when `root` is the root folder of its volume (a drive's root, or a folder that a
// volume is mounted on).
bool IsVolumeRoot(const std::wstring& root, const Identity& rootIdentity) {
  std::vector<wchar_t> mountPoint(root.size() + MAX_PATH);
  if (!GetVolumePathNameW(root.c_str(), mountPoint.data(), static_cast<DWORD>(mountPoint.size()))) {
    return false;
  }
  Identity mounted;
  return IdentityOf(std::wstring(mountPoint.data()), mounted) && mounted == rootIdentity;
}

}  // namespace

bool IsWithinFolder(const std::string& path, const std::string& root) {
  const std::wstring wideRoot = WidePath(root);
  Identity rootIdentity;
  if (!IdentityOf(wideRoot, rootIdentity)) return false;
  HANDLE handle = OpenForIdentity(WidePath(path));
  if (handle == INVALID_HANDLE_VALUE) return false;
  Identity identity;
  bool known = IdentityOf(handle, identity);
  std::wstring current = known ? FinalPath(handle) : std::wstring();
  CloseHandle(handle);
  if (!known) return false;
  // A card's drive: nothing on that volume is a place for its copies.
  if (identity.volume == rootIdentity.volume && IsVolumeRoot(wideRoot, rootIdentity)) {
    return true;
  }
  for (;;) {
    if (identity == rootIdentity) return true;
    // Up one folder of the final path; its root ("\\?\C:\") is the last.
    std::size_t separator = current.find_last_of(L'\\');
    if (current.size() < 2 || separator == std::wstring::npos || separator + 1 == current.size()) {
      return false;
    }
    std::wstring parent = current.substr(0, separator);
    if (!parent.empty() && parent.back() == L':') parent += L'\\';
    if (parent.size() <= 4) return false;  // "\\?\" alone
    current = parent;
    if (!IdentityOf(current, identity)) return false;
  }
}

}  // namespace camdrop::platform
