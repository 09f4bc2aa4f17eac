// Two real camdrop-cli jobs into one folder at once (two camcorders, or the window and the
// command line): the first job's rename is held back while the second one starts, the
// moment where both would write the same temporary. The second job is refused before it
// writes anything, and every copy of the first holds its own card's bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "faults/cli_job.h"
#include "support/temp_dir.h"

namespace camdrop::test {
namespace {

bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 6000; ++i) {
    if (std::filesystem::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(ConcurrentJobs, ASecondJobIntoTheSameFolderIsRefusedAndWritesNothing) {
  TempDir temp;
  const std::string cardA = temp.Path("cardA");
  const std::string cardB = temp.Path("cardB");
  RunCli("sample-card " + cardA);
  RunCli("sample-card " + cardB);
  // Card B's first video holds other bytes under the same name as card A's.
  std::filesystem::copy_file(cardA + "/SD_VIDEO/PRG001/MOV002.MOD",
                             cardB + "/SD_VIDEO/PRG001/MOV001.MOD",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string reference = temp.Path("reference");
  std::filesystem::create_directory(reference);
  ASSERT_EQ(RunCli("copy --card " + cardA + " --to " + reference + " " + kJobOptions).exitStatus,
            0);

  const std::string dest = temp.Path("dest");
  std::filesystem::create_directory(dest);
  const std::string gate = temp.Path("gate");
  const auto names = CopyNames(cardA, dest);
  auto first = std::async(std::launch::async, [&] {
    return RunCli("copy --card " + cardA + " --to " + dest + " --no-overwrite " + kJobOptions,
                  "CAMDROP_FAULTS='rename,MOV001001.MPG.*.part,0,hold," + gate +
                      "' LD_PRELOAD=" + CAMDROP_FAULT_INJECT,
                  names);
  });
  ASSERT_TRUE(WaitForFile(gate + ".held")) << "the first job never reached its rename";

  CliRun second = RunCli("copy --card " + cardB + " --to " + dest + " --overwrite " + kJobOptions);
  std::filesystem::create_directory(gate);
  CliRun firstRun = first.get();

  EXPECT_EQ(second.exitStatus, 2) << second.output;
  EXPECT_THAT(second.output, ::testing::HasSubstr("already copying into this folder"));
  SCOPED_TRACE(firstRun.output);
  EXPECT_EQ(firstRun.exitStatus, 0);
  for (const auto& [source, name] : names) EXPECT_EQ(firstRun.statuses[name], "Done") << name;
  EXPECT_TRUE(ReadTree(dest) == ReadTree(reference)) << "a copy holds the other card's bytes";
}

}  // namespace
}  // namespace camdrop::test
