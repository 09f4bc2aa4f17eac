// POSIX (Linux) implementation of the platform floor.
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/folder_search.h"
#include "platform/local_time.h"
#include "platform/paths.h"
#include "platform/volume_watch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/disk_full.h"
#include "platform/mount_info.h"
#include "platform/xdg_user_dir.h"
#include "platform/wildcard.h"

namespace camdrop::platform {

// Gives the rest of the program its files, folders, environment, volumes and clock times through
// POSIX and Linux calls, and turns failures into false, an empty result or an IoFault. Paths are
// built by JoinPath and cut by ParentFolder, and CreateFolders and ResolveLinks lean on both.
// State between calls lives in the caller's VolumeWatch: OpenVolumeWatch fills it,
// RemovableVolumesChanged compares and updates it, CloseVolumeWatch ends it. File times travel as
// 100 ns units since 1601 and are converted on the way in and out. A durable replacement needs the
// order SyncFile, MoveReplacing, then SyncFolder on the parent folder.
std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string ProgramPath() {
  std::string buffer(PATH_MAX, '\0');
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink adds no terminator and cuts a long target without an error, so a completely filled
  // buffer counts as cut and gives an empty string.
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
  buffer.resize(static_cast<std::size_t>(n));
  return buffer;
}

std::optional<std::string> GetEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool SetEnv(const char* name, const char* value) {
  // The 1 lets setenv overwrite an existing value; a null value removes the variable, which also
  // succeeds when it was not set.
  return (value != nullptr ? setenv(name, value, 1) : unsetenv(name)) == 0;
}

std::optional<std::string> ProfileFolder() { return GetEnv("HOME"); }

std::optional<std::string> DesktopFolder() {
  auto home = ProfileFolder();
  if (!home) return std::nullopt;
  // The user's configured desktop wins over the plain "Desktop" below the home folder, but without
  // HOME neither is tried.
  if (auto desktop = XdgUserDir("DESKTOP")) return desktop;
  return JoinPath(*home, "Desktop");
}

std::optional<std::string> SettingsFilePath() {
  std::string folder;
  // XDG: a relative XDG_CONFIG_HOME is invalid and is ignored.
  if (auto xdg = GetEnv("XDG_CONFIG_HOME"); xdg && !xdg->empty() && xdg->front() == '/') {
    folder = *xdg;
  } else if (auto home = ProfileFolder()) {
    folder = JoinPath(*home, ".config");
  } else {
    return std::nullopt;
  }
  std::string path = JoinPath(folder, "Camdrop.ini");
  // The limit is checked on the whole path in bytes, and a path of exactly kMaxWorkPath is already
  // refused.
  if (path.size() >= kMaxWorkPath) return std::nullopt;
  return path;
}

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

// fflush must come first: it hands the stream's buffer to the kernel, and fsync can put only what
// the kernel already has on the disk.
bool SyncFile(std::FILE* file) { return std::fflush(file) == 0 && fsync(fileno(file)) == 0; }

bool SeekFile(std::FILE* file, std::int64_t offset, int origin) {
  return fseeko(file, static_cast<off_t>(offset), origin) == 0;
}

std::int64_t TellFile(std::FILE* file) { return static_cast<std::int64_t>(ftello(file)); }

// Only a hint to start reading the range into the page cache; its result is dropped because a
// later read works without it.
void ReadSoon(std::FILE* file, std::int64_t offset, std::int64_t length) {
  posix_fadvise(fileno(file), static_cast<off_t>(offset), static_cast<off_t>(length),
                POSIX_FADV_WILLNEED);
}

bool MoveReplacing(const std::string& from, const std::string& to) {
  // rename swaps the name in one step, so a reader sees either the old or the new file. It fails
  // when the two paths lie on different file systems.
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// Makes a rename or a new name in the folder durable, which syncing the file alone does not
// promise. An empty path, as ParentFolder gives for a bare name, means the current folder.
bool SyncFolder(const std::string& path) {
  int folder = open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  bool synced = fsync(folder) == 0;
  // close stands on the left of && so that the descriptor is released even when fsync failed.
  return close(folder) == 0 && synced;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool FileExists(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link whose target is gone counts as not existing, while a folder
  // counts as existing.
  return stat(path.c_str(), &st) == 0;
}

std::string ParentFolder(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return {};
  // The root keeps its slash: "/clips" gives "/", "/a/b" gives "/a", and a bare "b" has already
  // given an empty string above.
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

// Works upward by recursion until it meets something that exists, then creates the folders on the
// way back down. An existing path succeeds only if it is a folder.
bool CreateFolders(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::string parent = ParentFolder(path);
  // "/" is its own parent, so the comparison with path keeps the recursion from running without
  // end.
  if (!parent.empty() && parent != path && !CreateFolders(parent)) return false;
  // The second stat accepts a folder that appeared in the meantime. It also covers a trailing
  // slash: for "a/b/" the parent "a/b" is created first, so mkdir fails although the folder is
  // there.
  return mkdir(path.c_str(), 0777) == 0 || (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

namespace {

// d_type saves a stat per name; links, and file systems that leave the type out, are asked.
bool IsListedRegular(const std::string& folder, const dirent& entry) {
  if (entry.d_type == DT_REG) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  // IsRegularFile follows the link, so a link to a regular file is listed and a link to a folder
  // is not.
  return IsRegularFile(JoinPath(folder, entry.d_name));
}

std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern,
                                    bool regularOnly) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  // A folder that cannot be opened looks the same as one without matches; CanReadFolder tells the
  // two apart.
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!MatchesWildcard(pattern, name)) continue;
    if (regularOnly && !IsListedRegular(folder, *entry)) continue;
    names.emplace_back(name);
  }
  closedir(dir);
  // readdir returns names in no set order; sorting by bytes makes the result repeatable, with "B"
  // before "a".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> FindMatches(const std::string& folder, const std::string& pattern) {
  return ListFolder(folder, pattern, false);
}

std::vector<std::string> FindRegularFiles(const std::string& folder, const std::string& pattern) {
  return ListFolder(folder, pattern, true);
}

bool CanReadFolder(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return false;
  closedir(dir);
  return true;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Follows links in the last part of the path only; links among the parent folders stay as written.
// If a link cannot be read or the chain is too long, the original path comes back.
std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  // 40 is the kernel's own limit on links in one lookup; a longer chain is a loop.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    // Also the way out for a link to something missing: lstat fails on the target, and the
    // target's path is returned.
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(PATH_MAX, '\0');
    ssize_t n = readlink(current.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return path;
    target.resize(static_cast<std::size_t>(n));
    // A relative target is relative to the folder that holds the link.
    current = target.front() == '/' ? target : JoinPath(ParentFolder(current), target);
  }
  return path;
}

bool IsDriveQualified(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string DriveRoot(char letter) { return std::string(1, letter) + ":/"; }

bool IsRemovableDrive(char) { return false; }

bool HasReadableVolume(char) { return false; }

std::vector<std::string> RemovableMountPoints() {
  std::ifstream in("/proc/self/mountinfo");
  std::ostringstream text;
  // If the table could not be opened, nothing is copied and the parser receives an empty text.
  text << in.rdbuf();
  return CamcorderMountPoints(text.str(), "/sys");
}

namespace {

// The whole table from its start: the kernel re-arms the change signal on a read.
std::optional<std::string> ReadWholeTable(int descriptor) {
  std::string text;
  char block[8192];
  for (off_t offset = 0;;) {
    ssize_t got = pread(descriptor, block, sizeof block, offset);
    if (got < 0 && errno == EINTR) continue;
    // A failed read discards the part already collected, so that a cut table is not taken for
    // volumes that went away.
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    text.append(block, static_cast<std::size_t>(got));
    offset += got;
  }
}

}  // namespace

VolumeWatch OpenVolumeWatch() {
  VolumeWatch watch;
  watch.descriptor = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (watch.descriptor < 0) return watch;
  // When this first read fails the descriptor stays open and the list stays empty, so volumes
  // found by a later read are reported as a change.
  if (auto text = ReadWholeTable(watch.descriptor))
    watch.removable = CamcorderMountPoints(*text, "/sys");
  return watch;
}

// Reports each difference once, because the new list replaces the stored one. Mounts that do not
// alter the camcorder list give false, and a failed read keeps the old list for the next
// comparison.
bool RemovableVolumesChanged(VolumeWatch& watch) {
  if (watch.descriptor < 0) return false;
  auto text = ReadWholeTable(watch.descriptor);
  if (!text) return false;
  std::vector<std::string> removable = CamcorderMountPoints(*text, "/sys");
  if (removable == watch.removable) return false;
  watch.removable = std::move(removable);
  return true;
}

void CloseVolumeWatch(VolumeWatch& watch) {
  if (watch.descriptor >= 0) close(watch.descriptor);
  // With -1 stored, a second close does nothing and RemovableVolumesChanged answers false.
  watch.descriptor = -1;
}

bool ToLocalCalendarTime(std::uint64_t fileTime, CalendarTime& local) {
  // 100 ns units since 1601 to seconds since 1970.
  constexpr std::uint64_t kUnitsPerSecond = 10000000;
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  // The division drops fractions of a second: 116444736015000000 becomes 11644473601, and less the
  // offset 1, one second after 1970 began in UTC.
  time_t seconds = static_cast<time_t>(static_cast<std::int64_t>(fileTime / kUnitsPerSecond) -
                                       kSecondsFrom1601To1970);
  // localtime_r need not look at TZ again; tzset makes a changed TZ count.
  tzset();
  struct tm fields {};
  if (localtime_r(&seconds, &fields) == nullptr) return false;
  // tm counts years from 1900 and months from 0, so 124 and 6 become 2024 and 7.
  local = {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
           fields.tm_hour,        fields.tm_min,     fields.tm_sec};
  return true;
}

std::optional<std::uint64_t> FileSizeOnDisk(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  // This is the file's length, not the blocks it occupies, so a sparse file counts with its holes.
  return static_cast<std::uint64_t>(st.st_size);
}

namespace {

IoFault WriteFaultOf(int error) {
  return IsDiskFullError(error) ? IoFault::DiskFull : IoFault::Write;
}

}  // namespace

IoFault SyncPath(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return IoFault::Write;
  // errno is read here, before close can overwrite it; a close error counts only if fsync reported
  // none.
  IoFault fault = fsync(fd) == 0 ? IoFault::None : WriteFaultOf(errno);
  if (close(fd) != 0 && fault == IoFault::None) fault = WriteFaultOf(errno);
  return fault;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::uint64_t> FreeSpace(const std::string& folder) {
  struct statvfs fs {};
  if (statvfs(folder.c_str(), &fs) != 0) return std::nullopt;
  // No blocks at all: a file system that does not tell its size (fusefat), not a full one.
  if (fs.f_blocks == 0) return std::nullopt;
  // f_bavail leaves out blocks reserved for root, and it counts in units of f_frsize: 1000 blocks
  // of 4096 bytes give 4096000. The cast comes first so that the product is computed in 64 bits.
  return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kEpochDifference = 11644473600;

std::uint64_t ToFileTime(std::int64_t seconds, std::int64_t nanoseconds) {
  std::int64_t since1601 = seconds + kEpochDifference;
  // Times before 1601 have no unsigned form and become 0 instead of wrapping to a huge value.
  if (since1601 < 0) return 0;
  return static_cast<std::uint64_t>(since1601) * 10000000u +
         static_cast<std::uint64_t>(nanoseconds / 100);
}

struct timespec ToTimespec(std::uint64_t fileTime) {
  struct timespec ts {};
  ts.tv_sec =
      static_cast<time_t>(static_cast<std::int64_t>(fileTime / 10000000u) - kEpochDifference);
  // The remainder is in 100 ns units: 5000000 becomes 500000000 ns, half a second. It stays below
  // one second, as utimensat requires.
  ts.tv_nsec = static_cast<long>(fileTime % 10000000u) * 100;
  return ts;
}

}  // namespace

bool ReadTimes(const std::string& path, FileTimes& times) {
  struct statx st {};
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_ATIME | STATX_MTIME | STATX_BTIME, &st) != 0) {
    return false;
  }
  std::uint64_t modified = ToFileTime(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
  std::uint64_t creation = modified;
  // Not every file system records a birth time; the mask tells whether the field was filled, and
  // otherwise the modification time stands in.
  if ((st.stx_mask & STATX_BTIME) != 0) {
    // A copy that keeps its modification time is born later than it was last written, so the
    // earlier of the two counts as creation.
    creation = std::min(creation, ToFileTime(st.stx_btime.tv_sec, st.stx_btime.tv_nsec));
  }
  times.creation = creation;
  times.lastAccess = ToFileTime(st.stx_atime.tv_sec, st.stx_atime.tv_nsec);
  times.lastWrite = modified;
  return true;
}

bool WriteTimes(const std::string& path, const FileTimes& times) {
  // The order is fixed by the call: access first, then modification. times.creation is not used,
  // as utimensat cannot set a birth time.
  struct timespec both[2] = {ToTimespec(times.lastAccess), ToTimespec(times.lastWrite)};
  return utimensat(AT_FDCWD, path.c_str(), both, 0) == 0;
}

// Flush the stream before this call: data still in its buffer is written later and moves the
// modification time again.
bool WriteTimes(std::FILE* file, const FileTimes& times) {
  struct timespec both[2] = {ToTimespec(times.lastAccess), ToTimespec(times.lastWrite)};
  return futimens(fileno(file), both) == 0;
}

}  // namespace camdrop::platform
