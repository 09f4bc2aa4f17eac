/*
 * Runs Demultiplex on a DVD fixture with a check function that gets the finished streams while
 * they still have their temporary names. One test reads the temporaries inside that function and
 * compares them with the digests and sizes handed over, and later with the renamed files. The
 * other returns a reason instead of null, which must fail the run before anything is renamed.
 */
#include "demux/stream_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/failure_reason.h"
#include "demux/demultiplexer.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/temporary_file.h"
#include "support/digest_of.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "support/temporaries.h"

namespace camdrop {
namespace {

using test::DigestOf;
using test::ReadFile;
using test::TempDir;

ContentDigest DigestOfFile(const std::string& path) {
  std::string bytes = ReadFile(path);
  return DigestOf(bytes.data(), bytes.size());
}

TEST(StreamCheck, SeesEachFlushedTemporaryWithTheDigestOfItsBytes) {
  TempDir dir;
  const std::string input =
      dir.Write("MOV001001.MPG", ReadFile(test::FixturePath("demux/dvd.mpg")));
  std::vector<WrittenStream> seen;
  std::vector<ContentDigest> onDisk;
  // The digests have to be taken in here, as the temporary names are gone once the run is over.
  // Bytes not yet flushed would be missing from the file and change its digest.
  auto check = [&](const std::vector<WrittenStream>& files) -> const char* {
    seen = files;
    for (const WrittenStream& file : files) onDisk.push_back(DigestOfFile(file.path));
    return nullptr;
  };
  DemuxResult result = Demultiplex(input, nullptr, nullptr, nullptr, check);
  ASSERT_EQ(result.value.size(), 2u) << "video and AC-3";
  ASSERT_EQ(seen.size(), result.value.size());
  // Both lists are in the same order, so each temporary is compared with the final file at its
  // index.
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(platform::ParentFolder(seen[i].path), platform::ParentFolder(result.value[i]));
    EXPECT_TRUE(platform::IsTemporaryOf(std::filesystem::path(seen[i].path).filename().string(),
                                        std::filesystem::path(result.value[i]).filename().string()))
        << seen[i].path;
    EXPECT_EQ(seen[i].digest, onDisk[i]) << seen[i].path;
    EXPECT_EQ(seen[i].size, platform::FileSizeOnDisk(result.value[i])) << result.value[i];
    EXPECT_EQ(seen[i].digest, DigestOfFile(result.value[i])) << "renamed as it was checked";
  }
}

TEST(StreamCheck, AFailedCheckFailsTheRunAndLeavesTheEarlierFiles) {
  TempDir dir;
  const std::string input =
      dir.Write("MOV001001.MPG", ReadFile(test::FixturePath("demux/dvd.mpg")));
  // This has the name the video stream would get, so a rename made despite the failed check would
  // show as lost content.
  const std::string earlier = dir.Write("MOV001001.m2v", "earlier stream file");
  auto check = [](const std::vector<WrittenStream>&) { return reason::kDiffers; };
  const DemuxResult result = Demultiplex(input, nullptr, nullptr, nullptr, check);
  EXPECT_EQ(result.status, StepStatus::Failed) << "the run went on";
  EXPECT_STREQ(result.reason, reason::kDiffers);
  EXPECT_EQ(ReadFile(earlier), "earlier stream file");
  EXPECT_TRUE(test::TemporariesOf(dir.Path("MOV001001.m2v")).empty());
  EXPECT_FALSE(platform::FileExists(dir.Path("MOV001001.ac3")));
  EXPECT_TRUE(test::TemporariesOf(dir.Path("MOV001001.ac3")).empty());
}

}  // namespace
}  // namespace camdrop
