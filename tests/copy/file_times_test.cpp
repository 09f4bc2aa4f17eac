#include "copy/file_times.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/file_times.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using test::TempDir;

constexpr std::uint64_t kTicksPerSecond = 10000000;
// 2009-06-01 12:00:00.1234567 UTC in 100 ns units since 1601.
constexpr std::uint64_t kJune2009 = (1243857600ull + 11644473600ull) * kTicksPerSecond + 1234567;

// Shifts the Unix clock by the 11644473600 seconds between 1601 and 1970. The fraction of a second
// is dropped, so the result can be up to one second behind, which the one-minute tolerance of its
// caller absorbs.
std::uint64_t NowAsFileTime() {
  auto since1970 = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return (static_cast<std::uint64_t>(since1970.count()) + 11644473600ull) * kTicksPerSecond;
}

void MakeReadOnly(const std::string& path) {
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
}

TEST(ReadFileTimes, FreshFileHasTodaysTimesInFileTimeUnits) {
  TempDir dir;
  std::string path = dir.Write("MOV001.MOD", "video");
  platform::FileTimes times;
  ASSERT_TRUE(ReadFileTimes(path, times));
  // Ticks of today are above 2^53, so the conversion to double below rounds them to a multiple of
  // 16. That is nothing against a tolerance of 600 million ticks.
  const std::uint64_t now = NowAsFileTime(), minute = 60 * kTicksPerSecond;
  EXPECT_NEAR(static_cast<double>(times.lastWrite), static_cast<double>(now), minute);
  EXPECT_NEAR(static_cast<double>(times.creation), static_cast<double>(now), minute);
  EXPECT_LE(times.creation, times.lastWrite);
}

TEST(ReadFileTimes, ReadOnlyFileIsRead) {
  TempDir dir;
  std::string path = dir.Write("MOV001.MOD", "video");
  ASSERT_TRUE(platform::WriteTimes(path, {kJune2009, kJune2009, kJune2009}));
  MakeReadOnly(path);
  platform::FileTimes times;
  ASSERT_TRUE(ReadFileTimes(path, times));
  EXPECT_EQ(times.lastWrite, kJune2009);
  EXPECT_EQ(times.creation, kJune2009);  // Linux: the modification time is the earlier
}

TEST(ReadFileTimes, MissingFileLeavesTimesAlone) {
  TempDir dir;
  // Three different values, so that a field that was cleared or swapped by the failed read is
  // noticed.
  platform::FileTimes times{1, 2, 3};
  EXPECT_FALSE(ReadFileTimes(dir.Path("missing.mod"), times));
  EXPECT_EQ(times.creation, 1u);
  EXPECT_EQ(times.lastAccess, 2u);
  EXPECT_EQ(times.lastWrite, 3u);
}

// The copy job reads a card file's times and gives them to its copy.
TEST(ReadFileTimes, TheTimesReadFromAReadOnlySourceGoOntoItsCopy) {
  TempDir dir;
  std::string source = dir.Write("MOV001.MOD", "video");
  std::string copy = dir.Write("MOV001001.MPG", "video");
  const std::uint64_t accessed = kJune2009 + 3600 * kTicksPerSecond;
  ASSERT_TRUE(platform::WriteTimes(source, {kJune2009, accessed, kJune2009}));
  MakeReadOnly(source);  // as on a write-protected card

  platform::FileTimes read;
  ASSERT_TRUE(ReadFileTimes(source, read));
  ASSERT_TRUE(platform::WriteTimes(copy, read));
  platform::FileTimes times;
  ASSERT_TRUE(ReadFileTimes(copy, times));
  EXPECT_EQ(times.lastWrite, kJune2009);
  EXPECT_EQ(times.lastAccess, accessed);
  // Windows sets it; on Linux it is the earlier of birth (today) and modification time.
  EXPECT_EQ(times.creation, kJune2009);

  // Times are never given to a copy that is gone, nor does that make one.
  EXPECT_FALSE(platform::WriteTimes(dir.Path("deleted.MPG"), read));
  EXPECT_FALSE(platform::FileExists(dir.Path("deleted.MPG")));
}

}  // namespace
}  // namespace camdrop
