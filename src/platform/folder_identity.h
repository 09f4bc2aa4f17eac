// Whether one folder lies in another, told by the file system's identity of the folders
// rather than by their paths' text: links, bind mounts, letter case and "." or ".." in a
// path all lead to the same answer.
#pragma once

#include <string>

namespace camdrop::platform {

// True when `path` is the folder `root` or lies below it, both with their links followed.
// Linux: the device and inode of `root` against those of `path` and of each folder above
// it, found through "..", so that a link from elsewhere into `root` is seen too. Windows:
// where `root` is the root of its volume, any path on that volume (a drive letter or a
// folder the volume is mounted on); otherwise the volume serial number and file index of
// `root` against those of `path` and of each folder above its final path. False when
// either can't be opened.
bool IsWithinFolder(const std::string& path, const std::string& root);

}  // namespace camdrop::platform
