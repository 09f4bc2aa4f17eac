// The real camdrop-cli onto disks that Linux reaches through FUSE: an exFAT, a FAT32 and an
// NTFS image, mounted by exfat-fuse, fusefat and ntfs-3g. None of them has a rename that
// refuses to replace, and the FAT ones have no hard links either. The whole job, a job that
// splits the videos, a second run over the first, and `camdrop-cli demux` must each say
// Done for every file and leave it whole, with nothing else beside it.
// Needs root, /dev/fuse and the file systems' Debian packages; skipped with a message
// elsewhere.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "faults/cli_job.h"
#include "support/temp_dir.h"

namespace camdrop::test {
namespace {

bool Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

bool HasProgram(const std::string& name) { return Shell("command -v " + name); }

struct FuseDisk {
  const char* note;
  const char* make;   // makes the file system in "{image}"
  const char* mount;  // mounts "{image}" on "{dir}" through FUSE
  const char* tools;  // the programs both need, separated by spaces

  friend void PrintTo(const FuseDisk& disk, std::ostream* os) { *os << disk.note; }
};

std::string Filled(std::string text, const std::string& image, const std::string& dir) {
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"{image}", image},
                                   std::pair<std::string, std::string>{"{dir}", dir}}) {
    for (std::size_t at; (at = text.find(key)) != std::string::npos;) {
      text.replace(at, key.size(), value);
    }
  }
  return text;
}

// The type of the file system mounted on `dir`, as /proc/self/mounts gives it.
std::string MountedType(const std::string& dir) {
  std::ifstream mounts("/proc/self/mounts");
  std::string device, point, type, rest;
  std::string found;
  while (mounts >> device >> point >> type && std::getline(mounts, rest)) {
    if (point == dir) found = type;
  }
  return found;
}

class FuseDiskTest : public ::testing::TestWithParam<FuseDisk> {
 protected:
  void SetUp() override {
    const FuseDisk& disk = GetParam();
    if (geteuid() != 0) GTEST_SKIP() << "mounting a file system image needs root";
    if (access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/fuse here";
    std::string tools = disk.tools;
    for (std::size_t start = 0; start < tools.size();) {
      std::size_t end = tools.find(' ', start);
      const std::string tool = tools.substr(start, end - start);
      if (!HasProgram(tool))
        GTEST_SKIP() << "no " << tool << " here (scripts/setup.sh installs it)";
      start = end == std::string::npos ? tools.size() : end + 1;
    }
    image = temp.Path("disk.img");
    mountPoint = temp.Path("disk");
    std::filesystem::create_directory(mountPoint);
    ASSERT_TRUE(Shell("truncate -s 64M " + image));
    ASSERT_TRUE(Shell(Filled(disk.make, image, mountPoint))) << disk.make;
    ASSERT_TRUE(Shell(Filled(disk.mount, image, mountPoint))) << disk.mount;
    mounted = true;
    ASSERT_EQ(MountedType(mountPoint).rfind("fuse", 0), 0u)
        << "mounted as " << MountedType(mountPoint) << ", not through FUSE";
  }
  void TearDown() override {
    if (mounted) Shell("umount " + mountPoint);
  }

  TempDir temp;
  std::string image, mountPoint;
  bool mounted = false;
};

struct Job {
  const char* note;
  const char* folder;   // on the FUSE disk
  const char* options;  // besides the names' rules and --all
};

TEST_P(FuseDiskTest, EveryJobCopiesEveryFileWhole) {
  const std::string card = temp.Path("card");
  ASSERT_EQ(RunCli("sample-card " + card).exitStatus, 0);
  const Job jobs[] = {
      {"the whole job", "copies", "--mpg --no-demux --preserve-time"},
      {"split into streams", "split", "--mpg --demux --keep-original --preserve-time"},
  };
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.note);
    // The same job into a folder on this machine's own disk.
    const std::string local = temp.Path(std::string("local-") + job.folder);
    std::filesystem::create_directory(local);
    // --all: the record counts a second folder on one disk as the same copy.
    const std::string options =
        std::string(job.options) + " --all --no-rename-video-by-time --no-rename-image-by-time";
    CliRun reference =
        RunCli("copy --card " + card + " --to " + local + " --no-overwrite " + options);
    ASSERT_EQ(reference.exitStatus, 0) << reference.output;
    const FileTree expected = ReadTree(local);

    const std::string dest = mountPoint + "/" + job.folder;
    std::filesystem::create_directory(dest);
    const auto names = CopyNames(card, dest);
    ASSERT_EQ(names.size(), 6u);
    for (const char* run : {"first run", "a rerun over the first"}) {
      SCOPED_TRACE(run);
      CliRun copy =
          RunCli("copy --card " + card + " --to " + dest + " --overwrite " + options, {}, names);
      SCOPED_TRACE(copy.output);
      EXPECT_EQ(copy.exitStatus, 0);
      for (const auto& [source, name] : names) EXPECT_EQ(copy.statuses[name], "Done") << name;
      const FileTree written = ReadTree(dest);
      EXPECT_EQ(written.size(), expected.size()) << "files missing or left beside the copies";
      for (const auto& [name, bytes] : expected) {
        auto found = written.find(name);
        ASSERT_NE(found, written.end()) << name << " is missing";
        EXPECT_TRUE(found->second == bytes) << name << " is not whole";
      }
    }
  }
}

TEST_P(FuseDiskTest, DemuxSplitsAVideoOnTheDisk) {
  const std::string card = temp.Path("card");
  ASSERT_EQ(RunCli("sample-card " + card).exitStatus, 0);
  const std::string local = temp.Path("local");
  std::filesystem::create_directory(local);
  const std::string video = card + "/SD_VIDEO/PRG001/MOV001.MOD";
  std::filesystem::copy_file(video, local + "/clip.mpg");
  CliRun reference = RunCli("demux " + local + "/clip.mpg");
  ASSERT_EQ(reference.exitStatus, 0) << reference.output;
  const FileTree expected = ReadTree(local);
  ASSERT_GT(expected.size(), 1u) << "no stream files";

  const std::string dest = mountPoint + "/split";
  std::filesystem::create_directory(dest);
  {
    // Written plainly: fusefat has no fchmod, which copy_file calls.
    std::ofstream out(dest + "/clip.mpg", std::ios::binary);
    out << ReadFile(video);
  }
  for (const char* run : {"first run", "a rerun over the first"}) {
    SCOPED_TRACE(run);
    CliRun split = RunCli("demux " + dest + "/clip.mpg");
    EXPECT_EQ(split.exitStatus, 0) << split.output;
    EXPECT_TRUE(ReadTree(dest) == expected) << "the stream files are not as on the local disk";
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachFuseDisk, FuseDiskTest,
    ::testing::Values(
        // mount(8) sets up the loop device, as root's exfat-fuse wants a block device, and
        // lets it go at the unmount.
        FuseDisk{"exFAT", "mkfs.exfat {image}", "mount -t exfat-fuse -o loop {image} {dir}",
                 "mkfs.exfat mount.exfat-fuse"},
        FuseDisk{"FAT32", "mkfs.vfat -F 32 {image}", "fusefat -o rw+ {image} {dir}",
                 "mkfs.vfat fusefat"},
        FuseDisk{"NTFS", "mkfs.ntfs -F -Q {image}", "ntfs-3g {image} {dir}", "mkfs.ntfs ntfs-3g"}),
    [](const ::testing::TestParamInfo<FuseDisk>& info) { return std::string(info.param.note); });

}  // namespace
}  // namespace camdrop::test
