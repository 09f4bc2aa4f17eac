// The operating system as the engine sees it: files, folders, drives, times and the
// process environment. Only platform_win32.cpp and platform_posix.cpp include OS headers.
// Paths and texts are UTF-8.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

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

// Where Camdrop.ini lives: "%USERPROFILE%\Camdrop.ini" on Windows,
// "$XDG_CONFIG_HOME/Camdrop.ini" (default ~/.config/Camdrop.ini) on Linux. Nothing when
// the folder is unknown or the path would not fit a work path.
std::optional<std::string> SettingsFilePath();

// --- Files -----------------------------------------------------------------------

// std::fopen with a UTF-8 path; the mode is passed through ("rb", "r+b", "wb", ...).
std::FILE* OpenFile(const std::string& path, const char* mode);

// Flushes a stream's buffers and then the file's data to the disk (fsync, _commit).
bool SyncFile(std::FILE* file);

// Renames `from` to `to`, replacing an existing `to` in one step.
bool MoveReplacing(const std::string& from, const std::string& to);

// Removes a file; false when it could not be removed.
bool RemoveFile(const std::string& path);

// True when `path` names an existing file or folder.
bool FileExists(const std::string& path);

// The folder part of `path` (everything before its last separator); empty when none.
std::string ParentFolder(std::string_view path);

// Creates a folder and any missing parents; true when it exists afterwards.
bool CreateFolders(const std::string& path);

// The space a file takes on disk (GetCompressedFileSizeA: smaller than its length when
// the file system compresses it; st_size on Linux), or nothing when it can't be asked.
std::optional<std::uint64_t> FileSizeOnDisk(const std::string& path);

// Positions a stream at a 64-bit offset from `origin` (SEEK_SET, SEEK_CUR, SEEK_END).
bool SeekFile(std::FILE* file, std::int64_t offset, int origin);

// A stream's 64-bit position, or -1.
std::int64_t TellFile(std::FILE* file);

// Copies up to `count` bytes from where `from` stands to where `to` stands, both streams
// opened for this alone and nothing yet read or written through them: in the kernel where
// it can (copy_file_range on Linux), else through `block` (at least `count` bytes).
// Returns the number copied, fewer than `count` only at the end of `from`, or -1 when a
// read or a write failed (a full disk too).
std::int64_t CopyFileBytes(std::FILE* from, std::FILE* to, std::size_t count, char* block);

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
