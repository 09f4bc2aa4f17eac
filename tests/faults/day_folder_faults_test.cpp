// The real camdrop-cli copy job into day folders on a disk that has no room for a new
// folder (the fault_inject library preloaded): every entry fails with the disk's reason,
// nothing is reported Done or remembered, and the next job on a disk with room makes the
// folders and copies everything.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "common/failure_reason.h"
#include "copy/offload_record.h"
#include "faults/cli_job.h"
#include "support/temp_dir.h"

namespace camdrop::test {
namespace {

using ::testing::HasSubstr;

TEST(DayFolderFaults, ADayFolderThatCantBeMadeFailsItsEntriesWithTheReason) {
  TempDir temp;
  const std::string card = temp.Path("card");
  ASSERT_EQ(RunCli("sample-card " + card).exitStatus, 0);
  const std::string data = "XDG_DATA_HOME=" + temp.Path("data");
  const std::string record = temp.Path("data") + "/camdrop/offloads.jsonl";
  const std::string dest = temp.Path("dest");
  std::filesystem::create_directories(dest);
  const std::string folders = " --folders %Y/%m";
  const auto names = CopyNames(card, dest, folders, data);
  ASSERT_EQ(names.size(), 6u);
  auto copy = [&](const std::string& environment) {
    return RunCli(
        "copy --card " + card + " --to " + dest + folders + " --no-overwrite " + kJobOptions,
        data + " " + environment, names);
  };

  const CliRun full =
      copy("CAMDROP_FAULTS='mkdir,/dest/,0,ENOSPC' LD_PRELOAD=" CAMDROP_FAULT_INJECT);
  SCOPED_TRACE(full.output);
  EXPECT_EQ(full.exitStatus, 1);
  ASSERT_EQ(full.statuses.size(), 6u);
  for (const auto& [name, status] : full.statuses) {
    EXPECT_THAT(status, HasSubstr(reason::kDiskFull)) << name;
    EXPECT_THAT(status, ::testing::Not(HasSubstr("Done"))) << name;
  }
  EXPECT_TRUE(ReadTree(dest).empty());
  EXPECT_TRUE(ReadOffloadRecord(record).empty());

  // With room, the folders are made and every file is copied into them, and a rerun
  // finds them all.
  const CliRun room = copy("");
  EXPECT_EQ(room.exitStatus, 0);
  for (const auto& [name, status] : room.statuses) EXPECT_EQ(status, "Done") << name;
  // The files of a flat job, each in its month's folder.
  const std::string flat = temp.Path("flat");
  std::filesystem::create_directories(flat);
  ASSERT_EQ(RunCli("copy --card " + card + " --to " + flat + " --no-overwrite " + kJobOptions, data)
                .exitStatus,
            0);
  FileTree byName;
  for (const auto& [path, bytes] : ReadTree(dest)) {
    EXPECT_EQ(std::count(path.begin(), path.end(), '/'), 2) << path;
    byName[std::filesystem::path(path).filename().string()] = bytes;
  }
  EXPECT_EQ(byName, ReadTree(flat));
  EXPECT_THAT(copy("").output, HasSubstr("Nothing to copy: 6 files already copied"));
}

}  // namespace
}  // namespace camdrop::test
