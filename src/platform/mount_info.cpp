/*
 * Turns the text of Linux's mount table into entries and picks the mount points that stand on
 * removable, USB or SD/MMC disks. Each line is split into fields and its names unescaped, then the
 * device numbers lead through sysfs to the real device folder, where the checks are made. FUSE
 * block mounts get a second try by source name. Only the folder check on a mount point touches the
 * mount itself.
 */
#include "platform/mount_info.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/text_lines.h"
#include "platform/folder_search.h"

namespace fs = std::filesystem;

namespace camdrop::platform {
namespace {

// The table writes space, tab, newline and backslash in names as \ooo.
std::string Unescape(std::string_view field) {
  auto octal = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // An escape needs all three octal digits; anything shorter is copied as it stands. "\040"
    // gives 0, 4 << 3 and 0, together 32, a space.
    if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2]) &&
        octal(field[i + 3])) {
      out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                               (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// The fields are views into the line, so they are valid only while its text lives.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

bool FileSaysOne(const fs::path& path) {
  std::ifstream in(path);
  char c = 0;
  return in.get(c) && c == '1';
}

bool IsUsbOrCard(const fs::path& devicePath) {
  for (const fs::path& part : devicePath) {
    std::string name = part.string();
    if (name.rfind("usb", 0) == 0 || name.rfind("mmc", 0) == 0) return true;
  }
  return false;
}

// `link`: a sysfs link to a block device (dev/block/8:17, class/block/sdb1).
bool IsCamcorderSysDevice(const fs::path& link) {
  std::error_code error;
  fs::path device = fs::canonical(link, error);
  if (error) return false;  // no block device: network, virtual or unknown
  // A partition's folder lies inside its disk's, and "removable" belongs to the disk: for
  // ".../block/sdb/sdb1" the file read is ".../block/sdb/removable".
  fs::path disk = fs::exists(device / "partition", error) ? device.parent_path() : device;
  return FileSaysOne(disk / "removable") || IsUsbOrCard(device);
}

bool IsFuseBlock(std::string_view fsType) {
  return fsType == "fuseblk" || fsType.rfind("fuseblk.", 0) == 0;
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  // id parent major:minor root mount-point options [optional...] - fstype source super-options
  std::vector<MountEntry> mounts;
  ForEachLine(text, [&](std::string_view line) {
    std::vector<std::string_view> fields = SplitFields(line);
    auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
    // The number of optional fields varies, so type and source are counted from the dash. In "36
    // 25 8:17 / /media/CARD rw shared:1 - exfat /dev/sdb1 rw" the dash is field 7, and the two
    // follow it.
    if (fields.size() < 6 || dash == fields.end() || dash - fields.begin() < 6 ||
        fields.end() - dash < 3) {
      return;
    }
    mounts.push_back(
        {std::string(fields[2]), Unescape(fields[4]), Unescape(dash[1]), Unescape(dash[2])});
  });
  return mounts;
}

bool IsCamcorderDevice(const std::string& sysRoot, const std::string& majorMinor) {
  return IsCamcorderSysDevice(fs::path(sysRoot) / "dev" / "block" / majorMinor);
}

bool IsCamcorderMount(const std::string& sysRoot, const MountEntry& mount) {
  if (IsCamcorderDevice(sysRoot, mount.majorMinor)) return true;
  if (!IsFuseBlock(mount.fsType) || mount.source.rfind("/dev/", 0) != 0) return false;
  // The source may be a link such as /dev/disk/by-label/CARD.
  std::error_code error;
  // The file name of the resolved path is the kernel's device name, such as "sdb1", which is what
  // class/block lists.
  const fs::path device = fs::weakly_canonical(mount.source, error);
  if (error || device.filename().empty()) return false;
  return IsCamcorderSysDevice(fs::path(sysRoot) / "class" / "block" / device.filename());
}

std::vector<std::string> CamcorderMountPoints(std::string_view mountInfo,
                                              const std::string& sysRoot) {
  std::vector<std::string> points;
  for (const MountEntry& mount : ParseMountInfo(mountInfo)) {
    if (IsCamcorderMount(sysRoot, mount) && CanReadFolder(mount.mountPoint)) {
      points.push_back(mount.mountPoint);
    }
  }
  std::sort(points.begin(), points.end());
  // unique drops only neighbouring duplicates, so the sort must come first. A folder mounted over
  // twice appears twice in the table.
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

}  // namespace camdrop::platform
