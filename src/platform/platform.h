// The operating system as the engine sees it: files, folders, drives, times and the
// process environment. Only platform_win32.cpp and platform_posix.cpp include OS headers.
// Paths and texts are UTF-8.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace camdrop::platform {

// Separator used in paths that the program builds.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Longest work path, terminating zero included, that the program forms.
inline constexpr std::size_t kMaxWorkPath = 2048;

// `folder` and `name` joined by one separator (none added when `folder` is empty
// or already ends in a separator).
std::string JoinPath(std::string_view folder, std::string_view name);

// --- Process -------------------------------------------------------------------

// Full path of the running program (GetModuleFileNameA, /proc/self/exe); empty on failure.
std::string ProgramPath();

// The value of an environment variable, or nothing when it is not set.
std::optional<std::string> GetEnv(const char* name);

// Sets an environment variable of this process, or removes it when `value` is nullptr.
bool SetEnv(const char* name, const char* value);

// The user's profile folder (USERPROFILE, HOME), or nothing when it is not set.
std::optional<std::string> ProfileFolder();

// The user's desktop folder, where copies go by default: "<profile>\Desktop" on Windows;
// on Linux XDG_DESKTOP_DIR of the XDG user-dirs file, else ~/Desktop. Nothing when the
// profile folder is not known.
std::optional<std::string> DesktopFolder();

// Where Camdrop.ini lives: "%USERPROFILE%\Camdrop.ini" on Windows,
// "$XDG_CONFIG_HOME/Camdrop.ini" (default ~/.config/Camdrop.ini) on Linux. Nothing when
// the folder is unknown or the path would not fit a work path.
std::optional<std::string> SettingsFilePath();

// True when the stream is connected to a terminal (isatty, _isatty).
bool IsTerminal(std::FILE* stream);

// --- Files -----------------------------------------------------------------------

// std::fopen with a UTF-8 path; the mode is passed through ("rb", "r+b", "wb", ...).
std::FILE* OpenFile(const std::string& path, const char* mode);

// Flushes a stream's buffers and then the file's data to the disk (fsync, _commit).
bool SyncFile(std::FILE* file);

// Moves a stream's position to `offset` from `origin` (SEEK_SET, SEEK_CUR, SEEK_END),
// with 64-bit offsets on every platform; false on failure.
bool SeekFile(std::FILE* file, std::int64_t offset, int origin);

// A stream's position in 64 bits; -1 on failure.
std::int64_t TellFile(std::FILE* file);

// Renames `from` to `to`, replacing an existing `to` in one step (on Windows written
// through to the disk before it returns; on Linux SyncFolder makes it last).
bool MoveReplacing(const std::string& from, const std::string& to);

// Makes the entries of a folder (names made or changed by renames) durable: fsync of the
// folder on Linux ("" is the current folder). Windows can flush a folder only with backup
// privileges; there MoveReplacing writes through (MOVEFILE_WRITE_THROUGH), the documented
// way to have a move on the disk when it returns, and this only checks that the folder is
// there. False when the folder can't be opened or flushed.
bool SyncFolder(const std::string& path);

// Removes a file; false when it could not be removed.
bool RemoveFile(const std::string& path);

// True when `path` names an existing file or folder.
bool FileExists(const std::string& path);

// The folder part of `path` (everything before its last separator); empty when none.
std::string ParentFolder(std::string_view path);

// Creates a folder and any missing parents; true when it exists afterwards.
bool CreateFolders(const std::string& path);

// --- Folder search and drives -----------------------------------------------------

// Names of the entries of `folder` (files and folders alike, never "." or "..") that match
// `pattern`, where '*' matches any run of characters and '?' one, letters without regard to
// case. Order: FindFirstFileW's on Windows; byte-wise sorted names on Linux, where readdir
// gives no order. Empty when the folder can't be read or nothing matches.
std::vector<std::string> FindMatches(const std::string& folder, const std::string& pattern);

// True when `path` is a folder whose entries can be listed.
bool CanReadFolder(const std::string& path);

// FindMatches for the regular files and links to them alone (see IsRegularFile), in the
// same order. The type comes with the folder's listing where the system gives it there
// (readdir's d_type, FindFirstFileW's attributes), so most names cost no extra call.
std::vector<std::string> FindRegularFiles(const std::string& folder, const std::string& pattern);

// True when `path` names a regular file, or a symbolic link that leads to one: never a
// folder, FIFO, socket or device, which would block or mislead a reader (stat's S_ISREG;
// on Windows, attributes that mark neither a folder nor a device).
bool IsRegularFile(const std::string& path);

// The file that `path` names once the symbolic links to it have been followed; `path`
// itself when it is no link or the links can't be read. On Linux a last link that leads
// nowhere yet still gives its target. Saving to the result replaces the target and leaves
// the link in place.
std::string ResolveLinks(const std::string& path);

// True when `path` names an absolute location: "X:..." on Windows (drive-qualified), "/..."
// on Linux.
bool IsDriveQualified(std::string_view path);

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

// --- Volume watch ----------------------------------------------------------------------

// Linux: the mount table (/proc/self/mountinfo) held open to be watched. Its descriptor
// reports an exceptional condition (poll's POLLPRI, QSocketNotifier::Exception) after any
// mount or unmount, until the table is read again. Windows tells of volumes through the
// window's WM_DEVICECHANGE instead, and has no such descriptor.
struct VolumeWatch {
  int descriptor = -1;                 // -1: no watch
  std::vector<std::string> removable;  // RemovableMountPoints() as the table showed it last
};

// Opens the watch and notes the removable volumes; descriptor -1 when it can't be opened.
VolumeWatch OpenVolumeWatch();

// Reads the table again, which also re-arms its signal, and notes the removable volumes;
// true when they differ from those noted before.
bool RemovableVolumesChanged(VolumeWatch& watch);

void CloseVolumeWatch(VolumeWatch& watch);

// --- Calendar time ----------------------------------------------------------------------

struct CalendarTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// A FILETIME value (100 ns units since 1601-01-01 UTC) as calendar fields in the computer's
// current time zone, daylight saving time included (SystemTimeToTzSpecificLocalTime;
// localtime_r, which follows TZ as it is at the time of the call). False when it can't be
// converted.
bool ToLocalCalendarTime(std::uint64_t fileTime, CalendarTime& local);

// --- File sizes and positions ----------------------------------------------------

// The space a file takes on disk (GetCompressedFileSizeA: smaller than its length when
// the file system compresses it; st_size on Linux), or nothing when it can't be asked.
std::optional<std::uint64_t> FileSizeOnDisk(const std::string& path);

// Which side of a copy failed, and whether the destination ran out of space.
enum class IoFault { None, Read, DiskFull, Write };

// --- Flushing to the disk -------------------------------------------------------

// Flushes the data of the closed file at `path` to the disk (fsync; FlushFileBuffers).
// None, DiskFull or Write.
IoFault SyncPath(const std::string& path);

// --- Destination checks ---------------------------------------------------------

// True when `path` names an existing folder.
bool IsFolder(const std::string& path);

// Bytes that this user may still write into the file system holding `folder` (statvfs's
// f_bavail; GetDiskFreeSpaceExW's caller-available bytes), or nothing when it can't be
// asked.
std::optional<std::uint64_t> FreeSpace(const std::string& folder);

// --- File times ------------------------------------------------------------------

// A file's three times in Win32 FILETIME units (100 ns since 1601-01-01 UTC).
struct FileTimes {
  std::uint64_t creation = 0, lastAccess = 0, lastWrite = 0;
};

// Reads a file's times without opening it for writing. On Linux the creation time is
// the earlier of the birth time (where the file system keeps one) and the modification
// time, so a copy whose times were carried over keeps its true age.
bool ReadTimes(const std::string& path, FileTimes& times);

// Sets a file's times. Linux has no settable creation time: only the access and
// modification times are set there.
bool WriteTimes(const std::string& path, const FileTimes& times);

}  // namespace camdrop::platform
