// Two real camdrop-cli jobs into one folder that can't be locked, as two computers writing
// to one share whose file system refuses locks (the fault_inject library makes every flock
// fail). The folder's lock can't keep the second job out, and no lock tells a live
// temporary from a left-over: each job is held back in turn while the other one works
// beside its temporary. Neither removes the other's, no row says Done for a file that holds
// the other card's bytes, and both say that the folder could not be locked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "common/failure_reason.h"
#include "faults/cli_job.h"
#include "support/temp_dir.h"
#include "support/temporaries.h"

namespace camdrop::test {
namespace {

constexpr const char* kUnlocked = "did not let Camdrop lock the folder";

bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 6000; ++i) {
    if (std::filesystem::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// No lock is had in `dest`; `held`, when given, names the call to hold until `gate` exists.
std::string Environment(const std::string& dest, const std::string& held = {},
                        const std::string& gate = {}) {
  std::string faults = "flock," + dest + ",0,ENOLCK";
  if (!held.empty()) faults += ";" + held + ",0,hold," + gate;
  return "CAMDROP_FAULTS='" + faults + "' LD_PRELOAD=" + CAMDROP_FAULT_INJECT;
}

FileTree CopiedBy(const std::string& card, const std::string& folder) {
  std::filesystem::create_directory(folder);
  CliRun run = RunCli("copy --card " + card + " --to " + folder + " --no-overwrite " + kJobOptions);
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  return ReadTree(folder);
}

TEST(UnlockableFolder, AJobOnADiskThatRefusesLocksGoesOnAndSaysSo) {
  TempDir temp;
  const std::string card = temp.Path("card");
  RunCli("sample-card " + card);
  const FileTree expected = CopiedBy(card, temp.Path("reference"));
  const std::string dest = temp.Path("dest");
  std::filesystem::create_directory(dest);
  const auto names = CopyNames(card, dest);
  CliRun job = RunCli("copy --card " + card + " --to " + dest + " --no-overwrite " + kJobOptions,
                      Environment(dest), names);
  SCOPED_TRACE(job.output);
  EXPECT_EQ(job.exitStatus, 0);
  for (const auto& [source, name] : names) EXPECT_EQ(job.statuses[name], "Done") << name;
  EXPECT_THAT(job.output, ::testing::HasSubstr(kUnlocked));
  EXPECT_TRUE(ReadTree(dest) == expected);
}

TEST(UnlockableFolder, TwoJobsNeverRemoveEachOthersTemporariesNorTakeEachOthersBytes) {
  TempDir temp;
  const std::string cardX = temp.Path("cardX");
  const std::string cardY = temp.Path("cardY");
  RunCli("sample-card " + cardX);
  RunCli("sample-card " + cardY);
  // Card Y's first video holds other bytes under the same name as card X's.
  std::filesystem::copy_file(cardX + "/SD_VIDEO/PRG001/MOV002.MOD",
                             cardY + "/SD_VIDEO/PRG001/MOV001.MOD",
                             std::filesystem::copy_options::overwrite_existing);
  const FileTree ofX = CopiedBy(cardX, temp.Path("referenceX"));
  const FileTree ofY = CopiedBy(cardY, temp.Path("referenceY"));
  ASSERT_FALSE(ofX.at("MOV001001.MPG") == ofY.at("MOV001001.MPG"));

  const std::string dest = temp.Path("dest");
  std::filesystem::create_directory(dest);
  const std::string gateX = temp.Path("gateX");
  const std::string gateY = temp.Path("gateY");
  const auto namesX = CopyNames(cardX, dest);
  const auto namesY = CopyNames(cardY, dest);
  const std::string copy = " --to " + dest + " --no-overwrite " + kJobOptions;
  // X is held with the temporary of its first file written, Y with that of its second.
  auto jobX = std::async(std::launch::async, [&] {
    return RunCli("copy --card " + cardX + copy,
                  Environment(dest, "fsync,MOV001001.MPG.*part", gateX), namesX);
  });
  const bool heldX = WaitForFile(gateX + ".held");
  const std::vector<std::string> temporaryX = TemporariesOf(dest + "/MOV001001.MPG");
  auto jobY = std::async(std::launch::async, [&] {
    return RunCli("copy --card " + cardY + copy,
                  Environment(dest, "fsync,MOV001002.MPG.*part", gateY), namesY);
  });
  const bool heldY = WaitForFile(gateY + ".held");
  // Y has copied its first file beside X's temporary of that name, and holds its second.
  const std::vector<std::string> stillX = TemporariesOf(dest + "/MOV001001.MPG");
  const std::vector<std::string> temporaryY = TemporariesOf(dest + "/MOV001002.MPG");
  std::filesystem::create_directory(gateX);
  CliRun x = jobX.get();
  // X has gone past Y's temporary to copy its second file.
  const std::vector<std::string> stillY = TemporariesOf(dest + "/MOV001002.MPG");
  std::filesystem::create_directory(gateY);
  CliRun y = jobY.get();

  SCOPED_TRACE("job X: " + x.output);
  SCOPED_TRACE("job Y: " + y.output);
  ASSERT_TRUE(heldX && heldY) << "a job never reached its held call";
  ASSERT_EQ(temporaryX.size(), 1u);
  EXPECT_EQ(stillX, temporaryX) << "Y removed X's live temporary";
  ASSERT_EQ(temporaryY.size(), 1u);
  EXPECT_EQ(stillY, temporaryY) << "X removed Y's live temporary";

  // Whoever moves first keeps the name; the other's row fails, its copy never replaces it.
  for (const auto& [source, name] : namesX) {
    if (name == "MOV001001.MPG") {
      EXPECT_THAT(x.statuses[name], ::testing::StartsWith("Failed")) << name;
      EXPECT_THAT(x.output, ::testing::HasSubstr(name + ": " + reason::kAppeared));
    } else {
      EXPECT_EQ(x.statuses[name], "Done") << name;
    }
  }
  for (const auto& [source, name] : namesY) {
    if (name == "MOV001001.MPG") {
      EXPECT_EQ(y.statuses[name], "Done") << name;
    } else {
      EXPECT_THAT(y.statuses[name], ::testing::StartsWith("Failed")) << name;
      EXPECT_THAT(y.output, ::testing::HasSubstr(name + ": " + reason::kAppeared));
    }
  }
  EXPECT_THAT(x.output, ::testing::HasSubstr(kUnlocked));
  EXPECT_THAT(y.output, ::testing::HasSubstr(kUnlocked));

  // Every file holds the bytes of the job whose row said Done for it.
  const FileTree written = ReadTree(dest);
  EXPECT_EQ(written.size(), ofX.size());
  for (const auto& [name, bytes] : written) {
    const FileTree& owner = Stem(name) == "MOV001001" ? ofY : ofX;
    ASSERT_EQ(owner.count(name), 1u) << name << " is left";
    EXPECT_TRUE(bytes == owner.at(name)) << name << " holds the other card's bytes";
  }
  EXPECT_TRUE(TemporariesIn(dest).empty());
}

}  // namespace
}  // namespace camdrop::test
