#include "copy/file_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "common/failure_reason.h"
#include "platform/files.h"
#include "support/temp_dir.h"
#include "support/temporaries.h"
#include "support/whole_copy.h"

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace camdrop {
namespace {

using test::CopyFileWithProgress;
using test::PatternedBytes;
using test::ReadFile;
using test::TempDir;
using test::TemporariesOf;

// The expected percentages rest on blocks of this size: 2.5 MiB takes three blocks, which end at
// 40, 80 and 100 percent.
constexpr std::size_t kMiB = 1024 * 1024;

struct CopyCase {
  const char* note;
  std::size_t size;
  std::vector<int> percents;  // the share on the disk after each block, after the flush, 0
};

// Linux knows what has reached the disk, and of a small file that is nothing before its
// flush; on Windows the bar follows what was handed to the system.
#ifdef _WIN32
constexpr int kFirstBlockPercent = 40;
#else
constexpr int kFirstBlockPercent = 0;
#endif

TEST(CopyFileWithProgress, CopiesInBlocks) {
#ifdef _WIN32
  const CopyCase cases[] = {
      {"empty", 0, {0, 0, 0}},
      {"one block", kMiB, {0, 100, 100, 0}},
      {"two and a half blocks", 5 * kMiB / 2, {0, 40, 80, 100, 100, 0}},
  };
#else
  const CopyCase cases[] = {
      {"empty", 0, {0, 0, 0}},
      {"one block", kMiB, {0, 0, 100, 0}},
      {"two and a half blocks", 5 * kMiB / 2, {0, 0, 0, 0, 100, 0}},
  };
#endif
  TempDir dir;
  for (const auto& c : cases) {
    std::string source = dir.Write("MOV001.MOD", PatternedBytes(c.size));
    std::string destination = dir.Path("MOV001001.MPG");
    std::vector<int> percents;
    EXPECT_EQ(CopyFileWithProgress(
                  source, destination, [&](int p) { percents.push_back(p); }, nullptr),
              StepStatus::Done)
        << c.note;
    EXPECT_EQ(percents, c.percents) << c.note;
    EXPECT_TRUE(ReadFile(destination) == PatternedBytes(c.size)) << c.note;
    EXPECT_TRUE(TemporariesOf(destination).empty()) << c.note;
  }
}

TEST(CopyFileWithProgress, ReplacesAnEarlierCopyAndReadsReadOnlySource) {
  TempDir dir;
  std::string source = dir.Write("MOV001.MOD", PatternedBytes(3000));
  std::filesystem::permissions(source, std::filesystem::perms::owner_read);
  std::string destination = dir.Write("MOV001001.MPG", std::string(5000, 'x'));
  EXPECT_EQ(CopyFileWithProgress(source, destination, nullptr, nullptr), StepStatus::Done);
  EXPECT_EQ(ReadFile(destination), PatternedBytes(3000));
}

TEST(CopyFileWithProgress, CancelLeavesNoPartialCopy) {
  TempDir dir;
  std::string source = dir.Write("MOV001.MOD", PatternedBytes(5 * kMiB / 2));
  std::string destination = dir.Path("MOV001001.MPG");

  CancelFlag cancel{1};
  std::vector<int> percents;
  EXPECT_EQ(CopyFileWithProgress(
                source, destination, [&](int p) { percents.push_back(p); }, &cancel),
            StepStatus::Cancelled);
  EXPECT_EQ(percents, (std::vector<int>{0, kFirstBlockPercent, 0}))
      << "the first block is copied, then it stops";
  EXPECT_FALSE(platform::FileExists(destination));
  EXPECT_TRUE(TemporariesOf(destination).empty());

  // Cancelled from another thread while the copy runs: an earlier copy stays whole.
  dir.Write("MOV001001.MPG", "earlier copy");
  cancel = 0;
  std::thread canceller;
  int calls = 0;
  auto progress = [&](int) {
    // The first report after a block.
    if (++calls == 2) canceller = std::thread([&] { cancel = 1; }), canceller.join();
  };
  EXPECT_EQ(CopyFileWithProgress(source, destination, progress, &cancel), StepStatus::Cancelled);
  EXPECT_EQ(ReadFile(destination), "earlier copy");
  EXPECT_TRUE(TemporariesOf(destination).empty());
}

TEST(CopyFileWithProgress, FilesThatCantBeOpenedFail) {
  TempDir dir;
  std::string destination = dir.Write("MOV001001.MPG", "earlier copy");
  int calls = 0;
  StepEnd missing = CopyFileWithProgress(
      dir.Path("missing.MOD"), destination, [&](int) { ++calls; }, nullptr);
  EXPECT_EQ(missing, StepStatus::Failed);
  EXPECT_STREQ(missing.reason, reason::kUnreadable);
  EXPECT_EQ(ReadFile(destination), "earlier copy");
  std::string source = dir.Write("MOV001.MOD", "video");
  StepEnd noFolder = CopyFileWithProgress(
      source, dir.Path("no folder/MOV001001.MPG"), [&](int) { ++calls; }, nullptr);
  EXPECT_EQ(noFolder, StepStatus::Failed);
  EXPECT_STREQ(noFolder.reason, reason::kUnwritable);
  EXPECT_EQ(calls, 0);
}

TEST(CopyFileWithProgress, FullDiskFailsAndKeepsTheEarlierCopy) {
#ifdef _WIN32
  GTEST_SKIP() << "a failing write is made with RLIMIT_FSIZE, which Windows has no equivalent of";
#else
  TempDir dir;
  std::string source = dir.Write("MOV001.MOD", PatternedBytes(5 * kMiB / 2));
  std::string destination = dir.Write("MOV001001.MPG", "earlier copy");
  // In a child process whose files may not grow past 2 MiB, as a nearly full disk.
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{2 * kMiB, 2 * kMiB};
    setrlimit(RLIMIT_FSIZE, &limit);
    StepEnd result = CopyFileWithProgress(source, destination, nullptr, nullptr);
    // A file too large for its limit is not a full disk.
    if (result == StepStatus::Failed) _exit(result.reason == reason::kUnwritable ? 0 : 3);
    _exit(result == StepStatus::Done ? 1 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as copied, 2: as cancelled, 3: wrong reason";
  EXPECT_EQ(ReadFile(destination), "earlier copy");
  EXPECT_TRUE(TemporariesOf(destination).empty());
#endif
}

TEST(CopyFileWithProgress, StaysPartialUntilFinishedAndReplacesALeftOverPartialCopy) {
  TempDir dir;
  std::string source = dir.Write("MOV001.MOD", PatternedBytes(3000));
  std::string destination = dir.Write("MOV001001.MPG", "earlier copy");
  // Interrupted runs': this program's name, and its earlier versions' fixed one.
  const std::string leftOvers[] = {dir.Write("MOV001001.MPG.0123456789abcdef.part", "x"),
                                   dir.Write("MOV001001.MPG.part", std::string(9000, 'x'))};

  platform::TemporaryFile partial;
  EXPECT_EQ(CopyToPartial(source, destination, partial, nullptr, nullptr), StepStatus::Done);
  EXPECT_EQ(ReadFile(destination), "earlier copy") << "the final name waits for the finish";
  EXPECT_EQ(TemporariesOf(destination), std::vector<std::string>{partial.path});
  EXPECT_EQ(ReadFile(partial.path), PatternedBytes(3000));
  for (const std::string& leftOver : leftOvers) EXPECT_NE(partial.path, leftOver);

  EXPECT_EQ(FinishPartialCopy(partial, destination), StepStatus::Done);
  EXPECT_EQ(ReadFile(destination), PatternedBytes(3000));
  EXPECT_TRUE(TemporariesOf(destination).empty());

  // A partial copy that is gone (removed from outside) can't be finished; nothing changes.
  StepEnd gone = FinishPartialCopy(partial, destination);
  EXPECT_EQ(gone, StepStatus::Failed);
  EXPECT_STREQ(gone.reason, reason::kTemporaryChanged);
  EXPECT_EQ(ReadFile(destination), PatternedBytes(3000));
}

// Another program (a job on another computer, through another mount) removes the partial
// copy, or puts a file of its own in its place, before the move: the copy fails with that
// cause, the file in its place is left alone, and the final name is never given to it. On
// Windows the job's hold on the partial copy keeps others from doing either.
TEST(CopyFileWithProgress, APartialCopyThatIsNoLongerItsOwnIsNeverMoved) {
  struct Case {
    const char* note;
    bool replaced;  // else removed
    bool mayReplace;
  } cases[] = {{"removed", false, false},
               {"replaced by another file", true, false},
               {"removed, to replace an earlier copy", false, true},
               {"replaced, to replace an earlier copy", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    TempDir dir;
    std::string source = dir.Write("MOV001.MOD", PatternedBytes(3000));
    std::string destination = dir.Path("MOV001001.MPG");
    if (c.mayReplace) dir.Write("MOV001001.MPG", "earlier copy");
    platform::TemporaryFile partial;
    ASSERT_EQ(CopyToPartial(source, destination, partial, nullptr, nullptr), StepStatus::Done);
    const std::string temporary = partial.path;
    // Moved away first, so that a file in its place is another one on every system.
    std::error_code error;
    std::filesystem::rename(temporary, dir.Path("aside"), error);
#ifdef _WIN32
    EXPECT_TRUE(error) << "another program moved a held partial copy";
    EXPECT_EQ(FinishPartialCopy(partial, destination, FinalName{c.mayReplace}), StepStatus::Done);
    EXPECT_EQ(ReadFile(destination), PatternedBytes(3000));
    continue;
#endif
    ASSERT_FALSE(error) << error.message();
    if (c.replaced) dir.Write(std::filesystem::path(temporary).filename().string(), "another's");
    StepEnd finished = FinishPartialCopy(partial, destination, FinalName{c.mayReplace});
    EXPECT_EQ(finished, StepStatus::Failed);
    EXPECT_STREQ(finished.reason, reason::kTemporaryChanged);
    EXPECT_EQ(ReadFile(destination), c.mayReplace ? "earlier copy" : "");
    if (c.replaced) {
      EXPECT_EQ(ReadFile(temporary), "another's");
    }
    EXPECT_EQ(ReadFile(dir.Path("aside")), PatternedBytes(3000));
  }
}

}  // namespace
}  // namespace camdrop
