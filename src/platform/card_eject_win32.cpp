#include "platform/card_eject.h"

#include <windows.h>
#include <winioctl.h>

#include "platform/wide_text_win32.h"

namespace camdrop::platform {

namespace {

constexpr int kLockTries = 5;
constexpr DWORD kLockPauseMs = 400;

// The drive letter of a card that is a drive's root ("E:\", "E:"), or 0.
wchar_t RootDriveLetter(const std::wstring& root) {
  const bool rootOnly =
      root.size() == 2 || (root.size() == 3 && (root[2] == L'\\' || root[2] == L'/'));
  if (!rootOnly || root[1] != L':') return 0;
  const wchar_t letter = root[0] & ~0x20;  // upper case
  return letter >= L'A' && letter <= L'Z' ? letter : 0;
}

bool Control(HANDLE volume, DWORD code, void* input = nullptr, DWORD inputSize = 0) {
  DWORD returned = 0;
  return DeviceIoControl(volume, code, input, inputSize, nullptr, 0, &returned, nullptr) != 0;
}

// Locked, nothing else can write while the file system goes; a program with a file open on
// it keeps the lock from being taken, and may close it a moment later.
bool LockVolume(HANDLE volume) {
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    if (attempt > 0) Sleep(kLockPauseMs);
    if (Control(volume, FSCTL_LOCK_VOLUME)) return true;
  }
  return false;
}

std::string EjectVolume(HANDLE volume) {
  if (!LockVolume(volume)) return "a program still has a file on it open";
  if (!Control(volume, FSCTL_DISMOUNT_VOLUME)) return "the system could not unmount it";
  PREVENT_MEDIA_REMOVAL allow{FALSE};
  if (!Control(volume, IOCTL_STORAGE_MEDIA_REMOVAL, &allow, sizeof allow)) {
    return "the drive keeps its card locked in";
  }
  if (!Control(volume, IOCTL_STORAGE_EJECT_MEDIA))
    return "the drive did not take the eject request";
  return {};
}

}  // namespace

std::string EjectCard(const std::string& cardRoot) {
  const wchar_t letter = RootDriveLetter(WidePath(cardRoot));
  if (letter == 0) return "the card is not a drive of its own";
  const wchar_t root[] = {letter, L':', L'\\', L'\0'};
  // Never a fixed disk: its volume may hold the system.
  if (GetDriveTypeW(root) != DRIVE_REMOVABLE) return "the card is not a removable drive";
  const wchar_t device[] = {L'\\', L'\\', L'.', L'\\', letter, L':', L'\0'};
  HANDLE volume =
      CreateFileW(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  if (volume == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_ACCESS_DENIED ? "the system did not let Camdrop reach the drive"
                                                 : "the drive could not be opened";
  }
  // The lock ends with the handle: the card, unmounted and ejected, stays that way.
  std::string reason = EjectVolume(volume);
  CloseHandle(volume);
  return reason;
}

}  // namespace camdrop::platform
