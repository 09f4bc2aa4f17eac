// A job's files survive a power cut right after it: the job writes into a loop-mounted ext4
// image, the file system is shut down at once without flushing its journal (as a power cut
// leaves it), and mounted again. Every row that said "Done" must find its files whole. A
// repair of a file in place, cut off after it or at any of its writes and flushes, or
// killed at any of them, leaves the file repaired or part repaired with its own
// modification time, and another run finishes it and keeps that time. A job cut off beside
// an earlier one leaves a rerun that names and copies every file as the two jobs without a
// cut.
// Needs root and loop devices; skipped with a message elsewhere.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "faults/cli_job.h"
#include "support/fixtures.h"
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

// An ext4 image of the test's own, mounted at `mountPoint`.
class Ext4ImageTest : public ::testing::Test {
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

class DurabilityTest : public Ext4ImageTest, public ::testing::WithParamInterface<PowerCutCase> {};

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
  CliRun job = RunCli(
      "copy --card " + card + " --to " + dest + " --no-overwrite " + kJobOptions + " " + c.options,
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
    EXPECT_TRUE(found->second == bytes)
        << name << " is not whole: " << found->second.size() << " of " << bytes.size() << " bytes";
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
    [](const ::testing::TestParamInfo<PowerCutCase>& info) { return std::to_string(info.index); });

struct RerunCutCase {
  const char* note;
  const char* faults;  // CAMDROP_FAULTS, "{disk}" the mount point; none: cut after the job

  friend void PrintTo(const RerunCutCase& c, std::ostream* os) { *os << c.note; }
};

class RerunPowerCutTest : public Ext4ImageTest,
                          public ::testing::WithParamInterface<RerunCutCase> {};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at; (at = text.find(from)) != std::string::npos;) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string FaultEnvironment(const char* faults, const std::string& disk) {
  if (*faults == '\0') return {};
  return "CAMDROP_FAULTS='" + Replace(faults, "{disk}", disk) +
         "' LD_PRELOAD=" + CAMDROP_FAULT_INJECT;
}

// Three stills of one second, named by their time: the first copied alone, then the rest by
// a job that a power cut stops (the offload record on the same disk), then the rerun told
// to replace. Every still ends in a copy of its own, the first one's too, and the folder
// holds what the two jobs without a cut leave.
TEST_P(RerunPowerCutTest, EveryStillKeepsACopyOfItsOwnAfterTheRerun) {
  const RerunCutCase& c = GetParam();
  const std::string card = temp.Path("card");
  ASSERT_EQ(RunCli("sample-card " + card).exitStatus, 0);
  std::vector<std::string> stills;
  for (const auto& item : std::filesystem::directory_iterator(card + "/DCIM/100JVCGR")) {
    stills.push_back(item.path().string());
  }
  ASSERT_EQ(stills.size(), 3u);
  const auto second = std::filesystem::last_write_time(stills[0]);
  for (const std::string& still : stills) std::filesystem::last_write_time(still, second);
  const std::string options = "--rename-image-by-time";
  auto copy = [&](const std::string& folder, const std::string& data, const std::string& more,
                  const std::string& faults) {
    return RunCli(
        "copy --card " + card + " --to " + folder + " " + kJobOptions + " " + options + " " + more,
        "XDG_DATA_HOME=" + data + " " + faults);
  };
  const std::string first = "--only 'DCIM/*/PIC_0001.JPG' --no-overwrite";

  const std::string referenceFolder = temp.Path("reference");
  std::filesystem::create_directory(referenceFolder);
  ASSERT_EQ(copy(referenceFolder, temp.Path("reference-data"), first, "").exitStatus, 0);
  CliRun reference = copy(referenceFolder, temp.Path("reference-data"), "--overwrite", "");
  ASSERT_EQ(reference.exitStatus, 0) << reference.output;
  const FileTree expected = ReadTree(referenceFolder);

  const std::string dest = mountPoint + "/dest";
  const std::string data = mountPoint + "/data";
  std::filesystem::create_directory(dest);
  ASSERT_EQ(copy(dest, data, first, "").exitStatus, 0);
  const CliRun cut = copy(dest, data, "--overwrite", FaultEnvironment(c.faults, mountPoint));
  ASSERT_TRUE(PowerCut()) << "the file system could not be shut down and mounted again";
  SCOPED_TRACE(cut.output);
  if (*c.faults != '\0') {
    EXPECT_NE(cut.exitStatus, 0) << "the cut did not stop the job";
  }

  const CliRun rerun = copy(dest, data, "--overwrite", "");
  SCOPED_TRACE(rerun.output);
  EXPECT_EQ(rerun.exitStatus, 0);
  const FileTree after = ReadTree(dest);
  // The sample card's first and last stills hold the same bytes: a copy each.
  for (const std::string& still : stills) {
    const std::string bytes = ReadFile(still);
    const auto copies = std::count_if(after.begin(), after.end(),
                                      [&](const auto& file) { return file.second == bytes; });
    const auto twins = std::count_if(stills.begin(), stills.end(),
                                     [&](const std::string& s) { return ReadFile(s) == bytes; });
    EXPECT_EQ(copies, twins) << "copies of " << still;
  }
  EXPECT_EQ(after.size(), expected.size());
  for (const auto& [name, bytes] : expected) {
    auto found = after.find(name);
    ASSERT_NE(found, after.end()) << name << " is missing";
    EXPECT_TRUE(found->second == bytes) << name << " differs from the job without a cut";
  }
  // The record shows every file copied, under the names the folder has.
  const auto names = CopyNames(card, dest, options, "XDG_DATA_HOME=" + data);
  const CliRun scan =
      RunCli("scan --card " + card + " --to " + dest + " " + kJobOptions + " " + options,
             "XDG_DATA_HOME=" + data);
  EXPECT_EQ(std::count(scan.output.begin(), scan.output.end(), '\n'), 6);
  std::size_t already = 0;
  for (std::size_t at = scan.output.find("\tAlready Copied"); at != std::string::npos;
       at = scan.output.find("\tAlready Copied", at + 1)) {
    ++already;
  }
  EXPECT_EQ(already, 6u) << scan.output;
  for (const std::string& still : stills) {
    ASSERT_EQ(names.count(still), 1u) << still;
    EXPECT_TRUE(ReadFile(dest + "/" + names.at(still)) == ReadFile(still)) << names.at(still);
  }
}

// The second job's entries: three videos, then the second and third stills (the first is
// Already Copied). Each cut stops it at another step.
INSTANTIATE_TEST_SUITE_P(
    EachMomentOfTheSecondJob, RerunPowerCutTest,
    ::testing::Values(
        RerunCutCase{"after the job", ""},
        RerunCutCase{"at the second still's rename to its name", "rename,_2.JPG,0,cut,{disk}"},
        RerunCutCase{"at the flush of the second still's record line",
                     "fsync,offloads.jsonl,3,cut,{disk}"},
        RerunCutCase{"in the middle of the third still's copy",
                     "write,_3.JPG.*.part,100,cut,{disk}"},
        RerunCutCase{"at the first video's record line", "write,offloads.jsonl,10,cut,{disk}"}),
    [](const ::testing::TestParamInfo<RerunCutCase>& info) { return std::to_string(info.index); });

struct RepairCutCase {
  const char* note;
  const char* faults;    // CAMDROP_FAULTS, "{disk}" the mount point; none: cut after the run
  bool powerCut = true;  // false: the faults kill the run, and what it left is looked at

  friend void PrintTo(const RepairCutCase& c, std::ostream* os) { *os << c.note; }
};

class RepairPowerCutTest : public Ext4ImageTest,
                           public ::testing::WithParamInterface<RepairCutCase> {};

TEST_P(RepairPowerCutTest, TheFileIsRepairedOrPartRepairedAndARerunFinishesIt) {
  const RepairCutCase& c = GetParam();
  // Marked by the widescreen test, 25 sequence headers, some split by packets.
  const std::string original = ReadFile(FixturePath("aspect/small_packets.mpg"));
  ASSERT_FALSE(original.empty());
  const std::string reference = temp.Write("reference.mpg", original);
  ASSERT_EQ(RunCli("fix-aspect " + reference).exitStatus, 0);
  const std::string repaired = ReadFile(reference);
  ASSERT_EQ(repaired.size(), original.size());
  std::size_t firstChange = 0;
  while (firstChange < original.size() && original[firstChange] == repaired[firstChange]) {
    ++firstChange;
  }
  ASSERT_LT(firstChange, original.size());

  // On the disk before the repair starts, with a time of its own: the cut must not take
  // the original with it.
  const std::string video = mountPoint + "/video.mpg";
  {
    std::ofstream out(video, std::ios::binary);
    out << original;
  }
  using namespace std::chrono;
  const auto time = file_clock::from_sys(sys_seconds{sys_days{year{2001} / 2 / 3}});
  std::filesystem::last_write_time(video, time);
  ASSERT_TRUE(Shell("sync"));
  const std::string environment = *c.faults == '\0' ? std::string()
                                                    : "CAMDROP_FAULTS='" +
                                                          Replace(c.faults, "{disk}", mountPoint) +
                                                          "' LD_PRELOAD=" + CAMDROP_FAULT_INJECT;
  const CliRun run = RunCli("fix-aspect " + video, environment);
  if (c.powerCut) {
    ASSERT_TRUE(PowerCut()) << "the file system could not be shut down and mounted again";
  }

  SCOPED_TRACE(run.output);
  // Cut off at a write or a flush, the run must not have reported a repair.
  if (*c.faults != '\0') {
    EXPECT_NE(run.exitStatus, 0);
  }
  const std::string after = ReadFile(video);
  ASSERT_EQ(after.size(), original.size()) << "the file is lost or cut short";
  for (std::size_t i = 0; i < after.size(); ++i) {
    ASSERT_TRUE(after[i] == original[i] || after[i] == repaired[i]) << "damaged at " << i;
  }
  if (run.exitStatus == 0) {
    EXPECT_TRUE(after == repaired) << "reported repaired, but not repaired on the disk";
  } else if (after != repaired) {
    // What the widescreen test reads is written last: it still marks the file.
    EXPECT_EQ(after[firstChange], original[firstChange]) << "the first header is rewritten";
  }
  // No state of the file carries the run's time, so neither does the rerun.
  EXPECT_TRUE(std::filesystem::last_write_time(video) == time) << "the run's time is left";
  for (const auto& item : std::filesystem::directory_iterator(mountPoint)) {
    const std::string name = item.path().filename().string();
    EXPECT_TRUE(name == "video.mpg" || name == "lost+found") << name << " left beside it";
  }

  const CliRun rerun = RunCli("fix-aspect " + video);
  EXPECT_EQ(rerun.exitStatus, 0) << rerun.output;
  EXPECT_TRUE(ReadFile(video) == repaired) << "a second run does not finish it: " << rerun.output;
  EXPECT_TRUE(std::filesystem::last_write_time(video) == time) << "the rerun's time is left";
}

// The repair writes the changed bytes one at a time (24 before the first header's, then
// that one) and flushes twice, before and after the first header's; the read-back flushes
// once more. Cut off, or killed (kill -9) and left as the system holds it.
INSTANTIATE_TEST_SUITE_P(
    EachMomentOfARepair, RepairPowerCutTest,
    ::testing::Values(
        RepairCutCase{"after the run", ""},
        RepairCutCase{"at the first write", "write,video.mpg,0,cut,{disk}"},
        RepairCutCase{"after one write", "write,video.mpg,1,cut,{disk}"},
        RepairCutCase{"halfway", "write,video.mpg,12,cut,{disk}"},
        RepairCutCase{"at the first header's write", "write,video.mpg,24,cut,{disk}"},
        RepairCutCase{"at the first flush", "fsync,video.mpg,0,cut,{disk}"},
        RepairCutCase{"at the last flush", "fsync,video.mpg,1,cut,{disk}"},
        RepairCutCase{"at the read-back's flush", "fsync,video.mpg,2,cut,{disk}"},
        RepairCutCase{"killed after one write", "write,video.mpg,1,kill", false},
        RepairCutCase{"killed halfway", "write,video.mpg,12,kill", false},
        RepairCutCase{"killed at the first header's write", "write,video.mpg,24,kill", false},
        RepairCutCase{"killed at the first flush", "fsync,video.mpg,0,kill", false},
        RepairCutCase{"killed at the last flush", "fsync,video.mpg,1,kill", false},
        RepairCutCase{"killed at the read-back's flush", "fsync,video.mpg,2,kill", false}),
    [](const ::testing::TestParamInfo<RepairCutCase>& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace camdrop::test
