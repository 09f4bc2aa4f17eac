#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace camdrop::platform {
namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

// The record's folder, opened without following a link; made (with its parents) when it
// is missing.
int OpenFolderNoLink(const std::string& folder, bool create) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0 || !create || errno != ENOENT) return fd;
  CreateFolders(ParentFolder(folder));
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

std::string LastName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// Large enough for few system calls, small enough to stay in the processor's cache.
constexpr std::size_t kReadBlock = 256 * 1024;

}  // namespace

std::optional<std::string> OffloadRecordPath() {
  std::string folder;
  // XDG: a relative XDG_DATA_HOME is invalid and is ignored.
  if (auto xdg = GetEnv("XDG_DATA_HOME"); xdg && !xdg->empty() && xdg->front() == '/') {
    folder = *xdg;
  } else if (auto home = ProfileFolder(); home && !home->empty()) {
    folder = JoinPath(JoinPath(*home, ".local"), "share");
  } else {
    return std::nullopt;
  }
  return JoinPath(JoinPath(folder, "camdrop"), "offloads.jsonl");
}

bool AppendLineToFile(const std::string& path, const std::string& line) {
  Descriptor folder{OpenFolderNoLink(ParentFolder(path), true)};
  if (folder.fd < 0) return false;
  // O_NONBLOCK: a FIFO in the record's place must not hold the job up; the check below
  // turns it away.
  Descriptor file{openat(folder.fd, LastName(path).c_str(),
                         O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                         0600)};
  if (file.fd < 0) return false;
  struct stat facts {};
  if (fstat(file.fd, &facts) != 0 || !S_ISREG(facts.st_mode)) return false;
  // The lock keeps the look at the last byte and the write together against another
  // program's append; it goes with the descriptor.
  while (flock(file.fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  if (fstat(file.fd, &facts) != 0) return false;
  std::string bytes = line;
  if (facts.st_size > 0) {
    // A line cut off by a crash is left as it is; the new one starts on a line of its own.
    Descriptor reader{
        openat(folder.fd, LastName(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)};
    char last = '\n';
    if (reader.fd < 0 || pread(reader.fd, &last, 1, facts.st_size - 1) != 1) return false;
    if (last != '\n') bytes.insert(bytes.begin(), '\n');
  }
  if (!WriteAll(file.fd, bytes) || fsync(file.fd) != 0) return false;
  // A record made just now lasts only once its folder entry does.
  return facts.st_size > 0 || fsync(folder.fd) == 0;
}

bool ReadFileInBlocks(const std::string& path,
                      const std::function<void(std::string_view block)>& take) {
  Descriptor folder{OpenFolderNoLink(ParentFolder(path), false)};
  if (folder.fd < 0) return false;
  Descriptor file{
      openat(folder.fd, LastName(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) return false;
  struct stat facts {};
  if (fstat(file.fd, &facts) != 0 || !S_ISREG(facts.st_mode)) return false;
  // One block used again and again: a record of many thousand lines is megabytes, which a
  // buffer of its whole length would cost in fresh pages of memory.
  std::vector<char> block(kReadBlock);
  for (;;) {
    ssize_t n = read(file.fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    take(std::string_view(block.data(), static_cast<std::size_t>(n)));
  }
}

}  // namespace camdrop::platform
