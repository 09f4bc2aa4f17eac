// The real camdrop-cli when memory runs out (the allocation_fault library preloaded, so
// that no allocation of a reader's block can be had): the user reads one "camdrop-cli:"
// line and gets exit status 1, never an abort, and no copy is reported Done.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "faults/cli_job.h"
#include "support/temp_dir.h"

namespace camdrop::test {
namespace {

// Blocks of a megabyte fail; the program's small allocations go on.
const std::string kNoMemory =
    std::string("LD_PRELOAD=") + CAMDROP_ALLOCATION_FAULT + " CAMDROP_ALLOCATION_LIMIT=500000";

TEST(NoMemoryTest, ACommandThatRunsOutOfMemorySaysSoAndEndsWithAStatus) {
  TempDir temp;
  const std::string card = temp.Path("card");
  ASSERT_EQ(RunCli("sample-card --quiet " + card).exitStatus, 0);
  const std::string video = card + "/SD_VIDEO/PRG001/MOV001.MOD";
  const std::string destination = temp.Path("dest");
  std::filesystem::create_directory(destination);

  struct Case {
    const char* note;
    std::string arguments;
    const char* line;  // the whole output; empty: any, but no abort
  } cases[] = {
      // The reader's block is taken outside any step that could fail the file alone.
      {"demux", "demux --quiet " + video, "camdrop-cli: There is not enough memory to go on.\n"},
      {"copy",
       "copy --quiet --no-overwrite --card " + card + " --to " + destination + " " + kJobOptions,
       ""},
  };
  for (const Case& c : cases) {
    CliRun run = RunCli(c.arguments, kNoMemory);
    EXPECT_EQ(run.exitStatus, 1) << c.note << ": " << run.output;
    EXPECT_EQ(run.output.find("terminate"), std::string::npos) << c.note << ": " << run.output;
    EXPECT_EQ(run.output.find(": Done"), std::string::npos) << c.note << ": " << run.output;
    if (*c.line != '\0') {
      EXPECT_EQ(run.output, c.line) << c.note;
    }
  }
}

}  // namespace
}  // namespace camdrop::test
