/*
 * Runs CopyAndHash on real files and checks its status, byte count, digest and progress reports,
 * and what lands in the destination. The tests go through CopyBetween, which opens both streams,
 * gathers the percentages in the order they are reported and closes the streams before it returns,
 * so the copy can then be read back by path. The expected percentages differ between Linux and
 * Windows, while the copied bytes and the digest must not.
 */
#include "copy/hashing_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/failure_reason.h"
#include "platform/files.h"
#include "support/digest_of.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using test::DigestOf;
using test::PatternedBytes;
using test::ReadFile;
using test::TempDir;

constexpr std::size_t kMiB = 1024 * 1024;

struct CopyRun {
  StepResult<CopiedBytes> copy;
  std::vector<int> percents;
};

// A file that can't be opened is reported with ADD_FAILURE, since a fatal assertion can't be used
// in a function that returns a value; the run then comes back without any percentages.
CopyRun CopyBetween(const std::string& source, const std::string& destination,
                    const CancelFlag* cancel = nullptr) {
  CopyRun run;
  std::FILE* from = platform::OpenFile(source, "rb");
  std::FILE* to = platform::OpenFile(destination, "wb");
  if (from == nullptr || to == nullptr) {
    ADD_FAILURE() << "can't open " << source << " or " << destination;
  } else {
    // A size that can't be told becomes 0, so the copy still starts and its own failure is what
    // the test sees.
    std::uint64_t total = platform::FileSizeOnDisk(source).value_or(0);
    run.copy = CopyAndHash(
        from, to, total, [&](int p) { run.percents.push_back(p); }, cancel);
  }
  if (from != nullptr) std::fclose(from);
  if (to != nullptr) std::fclose(to);
  return run;
}

TEST(CopyAndHash, CopiesAndHashesWhatItRead) {
  struct Case {
    const char* note;
    std::size_t size;
    std::vector<int> linuxPercents;    // nothing is on the disk before a small file's flush
    std::vector<int> windowsPercents;  // what was handed to the system
  };
  // The first number comes before any block and the last after the flush. For two and a half
  // blocks, 1 MiB of 2.5 is 40, 2 MiB is 80, and the half block makes 100.
  const Case cases[] = {
      {"empty", 0, {0, 0}, {0, 0}},
      {"one block", kMiB, {0, 0, 100}, {0, 100, 100}},
      {"two and a half blocks", 5 * kMiB / 2, {0, 0, 0, 0, 100}, {0, 40, 80, 100, 100}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string content = PatternedBytes(c.size);
    std::string source = dir.Write("MOV001.MOD", content);
    CopyRun run = CopyBetween(source, dir.Path("MOV001001.MPG.part"));
    EXPECT_EQ(run.copy.status, StepStatus::Done) << c.note;
    EXPECT_EQ(run.copy.value.bytes, c.size) << c.note;
    EXPECT_EQ(run.copy.value.digest, DigestOf(content.data(), content.size())) << c.note;
#ifdef _WIN32
    EXPECT_EQ(run.percents, c.windowsPercents) << c.note;
#else
    EXPECT_EQ(run.percents, c.linuxPercents) << c.note;
#endif
    EXPECT_TRUE(ReadFile(dir.Path("MOV001001.MPG.part")) == content) << c.note;
  }
}

TEST(CopyAndHash, TheBarFollowsWhatHasReachedTheDisk) {
  TempDir dir;
  const std::size_t size = 40 * kMiB + 12345;
  std::string source = dir.Write("MOV001.MOD", PatternedBytes(size));
  CopyRun run = CopyBetween(source, dir.Path("MOV001001.MPG.part"));
  ASSERT_EQ(run.copy.status, StepStatus::Done);
  ASSERT_FALSE(run.percents.empty());
  EXPECT_TRUE(std::is_sorted(run.percents.begin(), run.percents.end()));
  EXPECT_EQ(run.percents.back(), 100);
  // Reported after the block `i` (1-based) was written: never more than was written.
  for (std::size_t i = 1; i + 1 < run.percents.size(); ++i) {
    // The last block is short, so its number times 1 MiB would overshoot: block 41 is capped at
    // the file's size and may show 100, while block 1 may show at most 2.
    EXPECT_LE(run.percents[i], static_cast<int>(std::min(size, i * kMiB) * 100 / size)) << i;
  }
#ifndef _WIN32
  EXPECT_TRUE(std::any_of(run.percents.begin(), run.percents.end(), [](int p) {
    return p > 0 && p < 100;
  })) << "the bar moved while the copy went on";
#endif
}

TEST(CopyAndHash, StopsAtTheFirstFailureOrCancel) {
  TempDir dir;
  std::string source = dir.Write("MOV001.MOD", PatternedBytes(5 * kMiB / 2));
  // The flag is set before the copy starts, yet one block is still written, because it takes
  // effect only after a block.
  CancelFlag cancel{1};
  CopyRun cancelled = CopyBetween(source, dir.Path("MOV001001.MPG.part"), &cancel);
  EXPECT_EQ(cancelled.copy.status, StepStatus::Cancelled);
  EXPECT_EQ(cancelled.copy.value.bytes, kMiB) << "one block, then it stops";
#ifndef _WIN32
  struct Case {
    const char* note;
    std::string from, to;
    const char* reason;
  };
  // Both paths can be opened on Linux, so the failure comes from the first read of the folder or
  // from writing to the full device, not from CopyBetween.
  const Case cases[] = {
      {"a source that can't be read (a folder)", dir.path(), dir.Path("copy.part"),
       reason::kUnreadable},
      {"a full disk (/dev/full)", source, "/dev/full", reason::kDiskFull},
  };
  for (const auto& c : cases) {
    const StepResult<CopiedBytes> copy = CopyBetween(c.from, c.to).copy;
    EXPECT_EQ(copy.status, StepStatus::Failed) << c.note;
    EXPECT_STREQ(copy.reason, c.reason) << c.note;
  }
#endif
}

}  // namespace
}  // namespace camdrop
