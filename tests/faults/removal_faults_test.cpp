// With Demux, a row is Done only once the files it takes away are gone from the disk: an
// earlier set's stream file that this run did not write again, and the copy when it is not
// kept. The real camdrop-cli job with those removals failing (the fault_inject library).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/failure_reason.h"
#include "faults/cli_job.h"
#include "support/temp_dir.h"

namespace camdrop::test {
namespace {

struct RemovalCase {
  const char* note;
  const char* faults;
  const char* options;
  const char* reason;              // of row MOV001001, the only one to fail
  std::vector<std::string> stays;  // files the failed removal leaves, whole
};

TEST(RemovalFaults, ARemovalThatFailsFailsTheRow) {
  const RemovalCase cases[] = {
      {"an earlier set's audio of another kind can't be removed",
       "unlink,MOV001001.m2a,0,EIO",
       "",
       reason::kEarlierStays,
       {"MOV001001.m2a"}},
      // The first unlink of the name: no left-over temporary is there to remove.
      {"the copy that is not kept can't be removed",
       "unlink,MOV001001.MPG,0,EIO",
       "--no-keep-original",
       reason::kCopyStays,
       {"MOV001001.MPG"}},
  };
  TempDir temp;
  const std::string card = temp.Path("card");
  RunCli("sample-card " + card);
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(c.note);
    TempDir run;
    const std::string dest = run.Path("dest");
    run.Write("dest/MOV001001.m2a", "day A's audio");
    const auto names = CopyNames(card, dest);
    CliRun job = RunCli(
        "copy --card " + card + " --to " + dest + " --overwrite " + kJobOptions + " " + c.options,
        "CAMDROP_FAULTS='" + std::string(c.faults) + "' LD_PRELOAD=" + CAMDROP_FAULT_INJECT, names);
    SCOPED_TRACE(job.output);
    EXPECT_EQ(job.exitStatus, 1);
    for (const auto& [source, name] : names) {
      if (name == "MOV001001.MPG") {
        EXPECT_THAT(job.statuses[name], ::testing::StartsWith("Failed"));
        EXPECT_THAT(job.output, ::testing::HasSubstr(name + ": " + c.reason));
      } else {
        EXPECT_EQ(job.statuses[name], "Done") << name;
      }
    }
    for (const std::string& name : c.stays) {
      EXPECT_TRUE(std::filesystem::exists(run.Path("dest/" + name))) << name;
    }
    EXPECT_TRUE(std::filesystem::exists(run.Path("dest/MOV001001.m2v")));
  }
}

}  // namespace
}  // namespace camdrop::test
