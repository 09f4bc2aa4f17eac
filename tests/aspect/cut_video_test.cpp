// Cut-off videos, as a battery pulled during recording leaves them: on every cut of real
// ffmpeg-made clips, at each pack boundary and around the end of each read, the widescreen
// test and the patch give the same answers with every prefix search, and the patch never
// makes a file longer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "aspect/aspect_patch.h"
#include "mpeg/start_code_search.h"
#include "aspect/video_stream.h"
#include "aspect/widescreen.h"
#include "common/failure_reason.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using test::TempDir;

struct Answer {
  bool widescreen = false;
  std::uint64_t headersWritten = 0;
  bool writeFailed = false;
  std::string patched;
};

Answer TestAndPatch(const TempDir& dir, const std::string& bytes) {
  // Fresh files: a file cut back to nothing and rewritten is flushed at close by ext4.
  std::filesystem::remove(dir.Path("cut.mod"));
  std::filesystem::remove(dir.Path("copy.mod"));
  Answer answer;
  answer.widescreen = IsMislabelledWidescreen(dir.Write("cut.mod", bytes));
  const std::string copy = dir.Write("copy.mod", bytes);
  StepResult<PatchedHeaders> outcome = PatchSequenceHeaders(copy, nullptr, nullptr);
  answer.headersWritten = outcome.value.headersWritten;
  answer.writeFailed = outcome.reason == reason::kUnwritable;
  answer.patched = test::ReadFile(copy);
  return answer;
}

// Restores the usual read size and search when a test ends, also a failed one.
struct Restore {
  PrefixSearch search = ChosenPrefixSearch();
  ~Restore() {
    SetVideoReadBlockSize(0);
    ChoosePrefixSearch(search);
  }
};

TEST(CutVideo, EverySearchGivesTheByteByByteAnswer) {
  Restore restore;
  std::vector<PrefixSearch> searches;
  for (PrefixSearch search : {PrefixSearch::kSse2, PrefixSearch::kAvx2}) {
    if (IsPrefixSearchAvailable(search)) searches.push_back(search);
  }
  if (!IsPrefixSearchAvailable(PrefixSearch::kAvx2)) {
    std::printf("this processor has no AVX2: only the other searches are compared\n");
  }
  const int blockSizes[] = {
      kVideoReadBlockSize,  // the program's own, a multiple of the pack size
      1000,                 // reads that end inside packs
      7,                    // within every header
  };
  TempDir dir;
  for (const char* fixture : {"aspect/dvd_4x3.mpg", "demux/dvd.mpg"}) {
    const std::string clip = test::ReadFile(test::FixturePath(fixture));
    ASSERT_GT(clip.size(), 30000u) << fixture;
    int widescreen = 0, patched = 0;
    for (const int blockSize : blockSizes) {
      SetVideoReadBlockSize(blockSize);
      std::set<std::size_t> cuts;
      for (std::size_t cut = 0; cut <= clip.size(); cut += 2048) cuts.insert(cut);
      const auto block = static_cast<std::size_t>(blockSize);
      for (std::size_t end = block; end < clip.size() && block >= 1000; end += block) {
        for (std::size_t at = end - 2; at <= end + 2 && at <= clip.size(); ++at) cuts.insert(at);
      }
      if (block < 100) cuts = {0, 2048, 4096, 20480, clip.size() / 2, clip.size()};
      for (std::size_t cut : cuts) {
        const std::string bytes = clip.substr(0, cut);
        ChoosePrefixSearch(PrefixSearch::kBytewise);
        const Answer expected = TestAndPatch(dir, bytes);
        ASSERT_EQ(expected.patched.size(), bytes.size()) << fixture << " cut at " << cut;
        EXPECT_FALSE(expected.writeFailed) << fixture << " cut at " << cut;
        widescreen += expected.widescreen;
        patched += expected.headersWritten > 0;
        for (PrefixSearch search : searches) {
          ChoosePrefixSearch(search);
          const Answer answer = TestAndPatch(dir, bytes);
          const std::string where = std::string(fixture) + " cut at " + std::to_string(cut) +
                                    ", reads of " + std::to_string(blockSize) + ", search " +
                                    std::to_string(static_cast<int>(search));
          ASSERT_EQ(answer.widescreen, expected.widescreen) << where;
          ASSERT_EQ(answer.headersWritten, expected.headersWritten) << where;
          ASSERT_EQ(answer.writeFailed, expected.writeFailed) << where;
          ASSERT_TRUE(answer.patched == expected.patched) << where;
        }
      }
    }
    // The cuts reach both answers.
    EXPECT_GT(patched, 0) << fixture;
    if (fixture == std::string("aspect/dvd_4x3.mpg")) {
      EXPECT_GT(widescreen, 0) << fixture;
    }
  }
}

}  // namespace
}  // namespace camdrop
