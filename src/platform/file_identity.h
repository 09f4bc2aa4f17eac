// What the file system knows a file or folder by, whatever path leads to it: its volume and
// its number on that volume, and for a file the time its content or attributes last
// changed, so that a file replaced, rewritten or cut shorter under the same name is told
// from the one that was there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace camdrop::platform {

struct NodeIdentity {
  // Linux: the file system's id (statfs), else its device; Windows: the volume serial.
  std::uint64_t volume = 0;
  std::uint64_t index = 0;  // Linux: the inode; Windows: the file index
  bool operator==(const NodeIdentity&) const = default;
};

struct FileIdentity {
  NodeIdentity node;
  // Linux: the inode's change time (ctime) in nanoseconds; Windows: ChangeTime (FILETIME
  // units). Any write, truncation, rename, new link or change of times moves it on.
  std::int64_t changed = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The folder at `path`, its links followed: two spellings of one folder (a link to it, "."
// or ".." in the path, a relative path) give one identity. Nothing when it can't be opened.
std::optional<NodeIdentity> FolderIdentity(const std::string& path);

// A file as the file system has it now.
struct FileState {
  FileIdentity identity;
  std::uint64_t length = 0;
  bool regular = false;  // a regular file: not a folder, a link or a device
};

// The file that has the name `path` itself, a link not followed (a link is a file of its
// own). Nothing when there is none or it can't be asked.
std::optional<FileState> FileStateOf(const std::string& path);

}  // namespace camdrop::platform
