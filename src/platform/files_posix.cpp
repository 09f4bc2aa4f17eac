// Linux files and folders.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "common/disk_full.h"
#include "platform/paths.h"

namespace camdrop::platform {

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

bool SyncFile(std::FILE* file) { return std::fflush(file) == 0 && fsync(fileno(file)) == 0; }

bool SeekFile(std::FILE* file, std::int64_t offset, int origin) {
  return fseeko(file, static_cast<off_t>(offset), origin) == 0;
}

std::int64_t TellFile(std::FILE* file) { return static_cast<std::int64_t>(ftello(file)); }

void ReadSoon(std::FILE* file, std::int64_t offset, std::int64_t length) {
  posix_fadvise(fileno(file), static_cast<off_t>(offset), static_cast<off_t>(length),
                POSIX_FADV_WILLNEED);
}

bool MoveReplacing(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool SyncFolder(const std::string& path) {
  int folder = open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  bool synced = fsync(folder) == 0;
  return close(folder) == 0 && synced;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

bool CreateFolders(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::string parent = ParentFolder(path);
  if (!parent.empty() && parent != path && !CreateFolders(parent)) return false;
  return mkdir(path.c_str(), 0777) == 0 || (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

FolderMade MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return FolderMade::Made;
  const int error = errno;
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    return S_ISDIR(st.st_mode) ? FolderMade::Existed : FolderMade::NotAFolder;
  }
  return IsDiskFullError(error) ? FolderMade::DiskFull : FolderMade::Failed;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  // 40 is the kernel's own limit on links in one lookup; a longer chain is a loop.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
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

std::optional<std::uint64_t> FileSizeOnDisk(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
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
  IoFault fault = fsync(fd) == 0 ? IoFault::None : WriteFaultOf(errno);
  if (close(fd) != 0 && fault == IoFault::None) fault = WriteFaultOf(errno);
  return fault;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace camdrop::platform
