// Linux: the file system's id and the inode, and the inode's change time.
#include "platform/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstring>

namespace camdrop::platform {
namespace {

// The device number of a USB disk changes with the order it was plugged in, and a btrfs
// subvolume's with the order of the mounts; the file system's id (from its UUID on ext4
// and btrfs) stays. A file system without one is told by its device.
std::uint64_t VolumeOf(int fd, const struct stat& facts) {
  struct statfs system {};
  if (fstatfs(fd, &system) == 0) {
    std::uint64_t id = 0;
    static_assert(sizeof system.f_fsid == sizeof id);
    std::memcpy(&id, &system.f_fsid, sizeof id);
    if (id != 0) return id;
  }
  return static_cast<std::uint64_t>(facts.st_dev);
}

std::optional<FileState> StateOf(const std::string& path, int flags) {
  // O_PATH: a file that can't be read still has an identity, and a link is not followed
  // even to be opened.
  int fd = open(path.c_str(), O_PATH | O_CLOEXEC | flags);
  if (fd < 0) return std::nullopt;
  struct stat facts {};
  std::optional<FileState> state;
  if (fstat(fd, &facts) == 0) {
    state = FileState{
        {{VolumeOf(fd, facts), static_cast<std::uint64_t>(facts.st_ino)},
         static_cast<std::int64_t>(facts.st_ctim.tv_sec) * 1'000'000'000 + facts.st_ctim.tv_nsec},
        static_cast<std::uint64_t>(facts.st_size),
        S_ISREG(facts.st_mode)};
  }
  close(fd);
  return state;
}

}  // namespace

std::optional<NodeIdentity> FolderIdentity(const std::string& path) {
  std::optional<FileState> state = StateOf(path, O_DIRECTORY);
  if (!state) return std::nullopt;
  return state->identity.node;
}

std::optional<FileState> FileStateOf(const std::string& path) { return StateOf(path, O_NOFOLLOW); }

}  // namespace camdrop::platform
