// Run with fail_sync preloaded: the repair of a file whose flush to the disk fails is not
// reported as done.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "aspect/aspect_patch.h"
#include "common/failure_reason.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

TEST(PatchFlush, AFailedFlushIsAFailedRepair) {
  ASSERT_NE(std::getenv("LD_PRELOAD"), nullptr) << "run by ctest, with the failing fsync preloaded";
  setenv("CAMDROP_FAIL_SYNC_NAME", "failing-disk.mod", 1);
  const std::string clip = test::ReadFile(test::FixturePath("aspect/dvd_4x3.mpg"));
  ASSERT_FALSE(clip.empty());
  test::TempDir dir;
  struct Case {
    const char* name;
    bool flushFails;
  };
  for (const Case& c : {Case{"failing-disk.mod", true}, Case{"sound-disk.mod", false}}) {
    const std::string path = dir.Write(c.name, clip);
    const StepResult<PatchedHeaders> outcome = PatchSequenceHeaders(path, nullptr, nullptr);
    EXPECT_GT(outcome.value.headersWritten, 0u) << c.name;
    EXPECT_EQ(outcome.status, c.flushFails ? StepStatus::Failed : StepStatus::Done) << c.name;
    if (c.flushFails) {
      EXPECT_STREQ(outcome.reason, reason::kUnwritable) << c.name;
    }
  }
}

}  // namespace
}  // namespace camdrop
