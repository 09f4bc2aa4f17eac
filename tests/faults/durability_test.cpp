// A job's files survive a power cut right after it: the job writes into a loop-mounted ext4
// image, the file system is shut down at once without flushing its journal (as a power cut
// leaves it), and mounted again. Every row that said "Done" must find its files whole.
// Needs root and loop devices; skipped with a message elsewhere.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "faults/cli_job.h"
#include "support/temp_dir.h"

namespace camdrop::test {
namespace {

// From the kernel's fs/ext4/ext4.h, which no installed header carries.
constexpr unsigned long kExt4Shutdown = _IOR('X', 125, std::uint32_t);
constexpr std::uint32_t kGoingNoLogFlush = 0x2;

bool Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

struct PowerCutCase {
  const char* note;
  const char* options;

  friend void PrintTo(const PowerCutCase& c, std::ostream* os) { *os << c.note; }
};

class DurabilityTest : public ::testing::TestWithParam<PowerCutCase> {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a file system image needs root";
    image = temp.Path("disk.img");
    mountPoint = temp.Path("disk");
    std::filesystem::create_directory(mountPoint);
    if (!Shell("truncate -s 64M " + image) || !Shell("mkfs.ext4 -q -F " + image)) {
      GTEST_SKIP() << "no mkfs.ext4 here (e2fsprogs)";
    }
    if (!Mount()) GTEST_SKIP() << "loop mounts are not allowed here";
  }
  void TearDown() override {
    if (mounted) Shell("umount " + mountPoint);
    Detach();
  }

  // A loop device of the test's own, set up and torn down by hand: `mount -o loop` may take
  // over a device that is still being released, and with it the old file system's blocks
  // from memory, which a power cut would have lost.
  bool Mount() {
    const std::string deviceFile = temp.Path("loop-device");
    const std::string setup = "losetup --find --show " + image + " >" + deviceFile + " 2>/dev/null";
    if (std::system(setup.c_str()) != 0) return false;
    std::ifstream in(deviceFile);
    std::getline(in, device);
    if (device.empty()) return false;
    if (!Shell("mount " + device + " " + mountPoint)) {
      Detach();
      return false;
    }
    return mounted = true;
  }

  // Frees the loop device and waits until the image is no longer attached to any.
  void Detach() {
    if (device.empty()) return;
    Shell("losetup -d " + device);
    device.clear();
    for (int i = 0; i < 100; ++i) {
      if (Shell("test -z \"$(losetup -j " + image + ")\"")) return;
      usleep(50 * 1000);
    }
  }

  // Stops the file system at once, its journal unwritten, then mounts it again.
  bool PowerCut() {
    int folder = open(mountPoint.c_str(), O_RDONLY | O_DIRECTORY);
    if (folder < 0) return false;
    std::uint32_t flags = kGoingNoLogFlush;
    bool shut = ioctl(folder, kExt4Shutdown, &flags) == 0;
    close(folder);
    if (!shut || !Shell("umount " + mountPoint)) return false;
    mounted = false;
    Detach();
    return Mount();
  }

  TempDir temp;
  std::string image, mountPoint, device;
  bool mounted = false;
};

TEST_P(DurabilityTest, EveryDoneFileIsWholeAfterAPowerCut) {
  const PowerCutCase& c = GetParam();
  const std::string card = temp.Path("card");
  RunCli("sample-card " + card);
  const std::string referenceFolder = temp.Path("reference");
  std::filesystem::create_directory(referenceFolder);
  CliRun reference = RunCli("copy --card " + card + " --to " + referenceFolder +
                            " --no-overwrite " + kJobOptions + " " + c.options);
  ASSERT_EQ(reference.exitStatus, 0) << reference.output;
  const FileTree expected = ReadTree(referenceFolder);

  const std::string dest = mountPoint + "/dest";
  std::filesystem::create_directory(dest);
  const auto names = CopyNames(card, dest);
  CliRun job = RunCli("copy --card " + card + " --to " + dest + " --no-overwrite " + kJobOptions +
                          " " + c.options,
                      {}, names);
  ASSERT_TRUE(PowerCut()) << "the file system could not be shut down and mounted again";

  SCOPED_TRACE(job.output);
  ASSERT_EQ(job.exitStatus, 0);
  ASSERT_EQ(job.statuses.size(), 6u);
  const FileTree after = ReadTree(dest);
  for (const auto& [name, status] : job.statuses) ASSERT_EQ(status, "Done") << name;
  EXPECT_EQ(after.size(), expected.size());
  for (const auto& [name, bytes] : expected) {
    auto found = after.find(name);
    ASSERT_NE(found, after.end()) << name << " is lost";
    EXPECT_TRUE(found->second == bytes) << name << " is not whole: " << found->second.size()
                                        << " of " << bytes.size() << " bytes";
  }
  // Every file of a row carries its card file's time (--preserve-time), on the disk too.
  for (const auto& [source, copy] : names) {
    for (const auto& [name, bytes] : after) {
      if (Stem(name) != Stem(copy)) continue;
      EXPECT_EQ(std::filesystem::last_write_time(dest + "/" + name),
                std::filesystem::last_write_time(source))
          << name << " does not carry the time of " << source;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachKindOfJob, DurabilityTest,
    ::testing::Values(PowerCutCase{"copies kept and split", ""},
                      PowerCutCase{"split, copies dropped", "--no-keep-original"},
                      PowerCutCase{"copies only", "--no-demux"}),
    [](const ::testing::TestParamInfo<PowerCutCase>& info) {
      return std::to_string(info.index);
    });

}  // namespace
}  // namespace camdrop::test
