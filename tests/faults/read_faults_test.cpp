// A video whose read fails part way is never split into stream files that end where the
// disk failed: the real camdrop-cli under the fault_inject library.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "faults/cli_job.h"
#include "support/temp_dir.h"

namespace camdrop::test {
namespace {

TEST(ReadFaults, AReadThatStopsShortWithAnErrorFailsTheSplit) {
  TempDir temp;
  const std::string card = temp.Path("card");
  RunCli("sample-card " + card);
  const std::string folder = card + "/SD_VIDEO/PRG001";
  const std::string video = folder + "/MOV001.MOD";
  ASSERT_GT(std::filesystem::file_size(video), 20000u);
  // The block read gets the first 10000 bytes, then the disk fails: not the end of the file.
  CliRun run = RunCli("demux " + video, std::string("CAMDROP_FAULTS='read,MOV001.MOD,10000,EIO'") +
                                            " LD_PRELOAD=" + CAMDROP_FAULT_INJECT);
  EXPECT_EQ(run.exitStatus, 1) << run.output;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().extension(), ".MOD") << entry.path() << " was left by a failed split";
  }
}

}  // namespace
}  // namespace camdrop::test
