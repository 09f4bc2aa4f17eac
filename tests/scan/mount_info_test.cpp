/*
 * Checks how mount table text is parsed and which mount points count as camcorder cards. One test
 * feeds a literal table to ParseMountInfo. The other first builds a fake sysfs out of folders and
 * symbolic links, then writes a table whose rows point to those disks by device number or by
 * source, and passes both to CamcorderMountPoints.
 */
#include "platform/mount_info.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/drives.h"
#include "support/temp_dir.h"

namespace camdrop::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

TEST(ParseMountInfo, ReadsFieldsAroundTheOptionalOnesAndUndoesEscapes) {
  const std::string text =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "40 22 8:17 / /media/u/MY\\040CARD rw,nosuid shared:7 master:2 - vfat /dev/sdb1 rw\n"
      "41 22 0:50 / /mnt/nas rw - nfs4 server:/export rw\n"
      "broken line\n"
      "42 22 8:33 / /mnt/x rw shared:9\n"                        // no separator
      "43 22 179:1 / /media/u/SD rw - exfat /dev/mmcblk0p1 rw";  // no final newline
  const std::vector<MountEntry> mounts = ParseMountInfo(text);
  ASSERT_EQ(mounts.size(), 4u);
  EXPECT_EQ(mounts[1].majorMinor, "8:17");
  EXPECT_EQ(mounts[1].mountPoint, "/media/u/MY CARD");
  EXPECT_EQ(mounts[1].fsType, "vfat");
  EXPECT_EQ(mounts[1].source, "/dev/sdb1");
  EXPECT_EQ(mounts[2].fsType, "nfs4");
  EXPECT_EQ(mounts[3].mountPoint, "/media/u/SD");
}

// A sysfs tree of the kinds of disk a computer has, with dev/block links as the kernel
// makes them.
class CamcorderMounts : public ::testing::Test {
 protected:
  // For a partition the last part of `devicePath` is the partition and its parent the disk:
  // ".../block/sda/sda1" puts `removable` in ".../block/sda". Adding sda2 later writes the same
  // flag again.
  void AddDisk(const std::string& majorMinor, const std::string& devicePath, bool removable,
               bool partition) {
    fs::path device = fs::path(sys_.path()) / "devices" / fs::path(devicePath);
    fs::path disk = partition ? device.parent_path() : device;
    fs::create_directories(device);
    sys_.Write((disk / "removable").lexically_relative(sys_.path()).string(),
               removable ? "1\n" : "0\n");
    if (partition)
      sys_.Write((device / "partition").lexically_relative(sys_.path()).string(), "1\n");
    for (const char* links : {"dev", "class"}) {
      fs::create_directories(fs::path(sys_.path()) / links / "block");
    }
    // The target is relative to the link's own folder: from dev/block two steps up reach the sysfs
    // root. An existing link makes this throw, so a test can add each device only once.
    fs::create_directory_symlink(fs::path("..") / ".." / "devices" / fs::path(devicePath),
                                 fs::path(sys_.path()) / "dev" / "block" / majorMinor);
    // Links by name let a source such as /dev/sde1 be found when the mount's own number, such as
    // 0:61, has no link in dev/block.
    fs::create_directory_symlink(fs::path("..") / ".." / "devices" / fs::path(devicePath),
                                 fs::path(sys_.path()) / "class" / "block" / device.filename());
  }

  // A mount point folder that exists (readable) or not.
  std::string MountPoint(const std::string& name, bool exists) {
    fs::path path = fs::path(mounts_.path()) / name;
    if (exists) fs::create_directories(path);
    return path.string();
  }

  // Spaces separate the table's fields, so "usb stick" has to be written as "usb\040stick". No
  // other character is escaped.
  static std::string Escaped(std::string path) {
    std::string out;
    for (char c : path) out += c == ' ' ? std::string("\\040") : std::string(1, c);
    return out;
  }

  test::TempDir sys_, mounts_;
};

TEST_F(CamcorderMounts, RemovableUsbAndCardMountsWithReadableRootsInMountPointOrder) {
  // sysfs is Linux's; Wine's directory symbolic links don't resolve like the kernel's.
  if (kHasDriveLetters) GTEST_SKIP() << "no sysfs on Windows";
  try {
    AddDisk("8:1", "pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda1", false,
            true);
    // The stick and the card below both say removable 0, so that flag alone can't select them; sdc
    // is the reverse, removable but on the fixed disk's kind of bus.
    AddDisk("8:17",
            "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb1",
            false, true);
    AddDisk("179:1", "platform/fe320000.mmc/mmc_host/mmc0/mmc0:aaaa/block/mmcblk0/mmcblk0p1", false,
            true);
    AddDisk("8:32", "pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sdc", true,
            false);
    // Set up like the stick sdb, so only its missing mount point folder can keep it out of the
    // result.
    AddDisk("8:49",
            "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host7/target7:0:0/7:0:0:0/block/sdd/sdd1",
            false, true);
    // No row carries 8:65 or 8:2; sde1 and sda2 are reached only through the source of the FUSE
    // rows.
    AddDisk("8:65",
            "pci0000:00/0000:00:14.0/usb3/3-1/3-1:1.0/host8/target8:0:0/8:0:0:0/block/sde/sde1",
            false, true);
    AddDisk("8:2", "pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda2", false,
            true);
  } catch (const fs::filesystem_error& error) {
    GTEST_SKIP() << "no symbolic links here: " << error.what();
  }
  struct Row {
    const char* majorMinor;
    const char* name;
    bool exists;
    const char* fsType;
    const char* source;
  };
  const Row rows[] = {
      {"8:1", "fixed", true, "ext4", "/dev/sda1"},
      {"8:17", "usb stick", true, "vfat", "/dev/sdb1"},
      {"179:1", "sd card", true, "exfat", "/dev/mmcblk0p1"},
      {"8:32", "removable", true, "vfat", "/dev/sdc"},
      {"0:50", "network", true, "nfs4", "server:/export"},
      {"8:49", "unreadable", false, "vfat", "/dev/sdd1"},  // root can't be read
      {"7:0", "unknown device", true, "squashfs", "/dev/loop0"},
      {"0:61", "fuse card", true, "fuseblk", "/dev/sde1"},        // FUSE's own numbers
      {"0:62", "fuse disk", true, "fuseblk", "/dev/sda2"},        // a fixed disk through FUSE
      {"0:63", "fuse network", true, "fuse.sshfs", "/dev/sde1"},  // not a block device mount
  };
  std::string table;
  int id = 30;
  // The first row becomes "30 22 8:1 / <folder>/fixed rw shared:1 - ext4 /dev/sda1 rw".
  for (const Row& row : rows) {
    table += std::to_string(id++) + " 22 " + row.majorMinor + " / " +
             Escaped(MountPoint(row.name, row.exists)) + " rw shared:1 - " + row.fsType + " " +
             row.source + " rw\n";
  }
  // Four of the ten rows remain, sorted by path and not in table order: "usb stick" comes second
  // in the table but last here.
  EXPECT_THAT(CamcorderMountPoints(table, sys_.path()),
              ElementsAre(MountPoint("fuse card", true), MountPoint("removable", true),
                          MountPoint("sd card", true), MountPoint("usb stick", true)));
  // 0:50 has no link in the fake sysfs, and the answer for it must be a plain false.
  EXPECT_TRUE(IsCamcorderDevice(sys_.path(), "8:32"));
  EXPECT_FALSE(IsCamcorderDevice(sys_.path(), "8:1"));
  EXPECT_FALSE(IsCamcorderDevice(sys_.path(), "0:50"));
}

}  // namespace
}  // namespace camdrop::platform
