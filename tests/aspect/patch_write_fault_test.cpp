// Run with the fault-injection library preloaded and CAMDROP_FAULTS making the writes to
// files named "*write-fails*" fail after the first two bytes (the count goes on from one
// file to the next, so every write to the second one fails): a repair in parts whose
// writes fail, also those made while the search runs, is not reported as done.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "aspect/aspect_patch.h"
#include "aspect/sequence_header_search.h"
#include "aspect/video_stream.h"
#include "common/failure_reason.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

TEST(PatchWriteFault, AFailedWriteInAnyPartIsAFailedRepair) {
  ASSERT_NE(std::getenv("CAMDROP_FAULTS"), nullptr) << "run by ctest, with the faults preloaded";
  // Small parts that hand headers on while the search runs.
  SetSplitSearch({.mostParts = 4, .leastPartBytes = 1, .joinBytes = 2048});
  SetVideoReadBlockSize(512);
  const std::string clip = test::ReadFile(test::FixturePath("aspect/dvd_4x3.mpg"));
  ASSERT_FALSE(clip.empty());
  test::TempDir dir;
  struct Case {
    const char* name;
    bool writesFail;
  };
  for (const Case& c : {Case{"third-write-fails.mpg", true}, Case{"every-write-fails.mpg", true},
                        Case{"sound.mpg", false}}) {
    // Written under another name: the faults are for the repair's writes, not these.
    const std::string path = dir.Path(c.name);
    std::filesystem::rename(dir.Write("staged.mpg", clip), path);
    int percents = 0;  // none when the file could not be opened
    const StepResult<PatchedHeaders> outcome = PatchSequenceHeaders(
        path, [&](int) { ++percents; }, nullptr);
    EXPECT_EQ(outcome.status, c.writesFail ? StepStatus::Failed : StepStatus::Done) << c.name;
    EXPECT_GT(percents, 0) << c.name << ": it was opened";
    if (c.writesFail) {
      EXPECT_STREQ(outcome.reason, reason::kUnwritable) << c.name;
    } else {
      EXPECT_GT(outcome.value.headersWritten, 0u) << c.name;
    }
  }
  SetSplitSearch({});
  SetVideoReadBlockSize(0);
}

}  // namespace
}  // namespace camdrop
