// The copy's widescreen test goes through the blocks of a video as they are read, on a
// thread of its own: its verdict is the whole file's, whatever the blocks and the reads.
#include "aspect/widescreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "aspect/block_feed.h"
#include "aspect/video_stream.h"
#include "support/fixtures.h"
#include "support/mpeg_builder.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using test::Payload;
using test::PictureHeader;
using test::ProgramStreamOf;
using test::SequenceDisplayExtension;
using test::SequenceExtension;
using test::SequenceHeader;

// The watch's verdict of `bytes`, handed to it in blocks of `block` bytes, every other one
// read into the memory it lends, as a copy reads them.
WidescreenVerdict Watched(const std::string& bytes, std::size_t block) {
  WidescreenWatch watch(bytes.size());
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (std::size_t at = 0, n = 0; at < bytes.size(); at += block, ++n) {
    const std::size_t count = std::min(block, bytes.size() - at);
    const std::span<std::uint8_t> lent =
        n % 2 == 0 ? watch.Space(block) : std::span<std::uint8_t>();
    if (lent.size() >= block) {
      std::copy(data + at, data + at + count, lent.data());
      watch.Take(lent.first(count));
    } else {
      watch.Take(std::span(data + at, count));
    }
  }
  return watch.Finish();
}

std::vector<std::pair<std::string, std::string>> Videos() {
  std::vector<std::pair<std::string, std::string>> videos;
  for (const char* fixture :
       {"aspect/dvd_4x3.mpg", "aspect/mpeg1_packs_4x3.mpg", "aspect/ps_4x3.mpg",
        "aspect/small_packets.mpg", "copy/video.mod", "demux/dvd.mpg", "demux/mpeg1.mpg",
        "demux/ts.ts", "demux/m2ts.m2ts", "picture/wide_16x9.mpg"}) {
    videos.emplace_back(fixture, test::ReadFile(test::FixturePath(fixture)));
  }
  const std::string head = SequenceHeader(720, 480, 2, 4) + SequenceExtension();
  const std::string pictures = PictureHeader() + Payload(300 * 1000);
  videos.emplace_back("display extension of the same width late in a long clip",
                      ProgramStreamOf(head + pictures + SequenceDisplayExtension(720, 480)));
  videos.emplace_back("display extension of another width late in a long clip",
                      ProgramStreamOf(head + pictures + SequenceDisplayExtension(540, 480)));
  videos.emplace_back("16:9 header late in a long clip",
                      ProgramStreamOf(pictures + SequenceHeader(720, 480, 3, 4) + pictures));
  // The stream itself, without packs or packets: known only once it has all been read.
  videos.emplace_back("video stream alone",
                      head + pictures + SequenceDisplayExtension(720, 480) + pictures);
  videos.emplace_back("video stream alone, no display extension", head + pictures);
  videos.emplace_back("a program stream after more than one read of other bytes",
                      std::string(3 * kVideoReadBlockSize + 5, '\x02') +
                          test::ReadFile(test::FixturePath("aspect/dvd_4x3.mpg")));
  videos.emplace_back("ends inside the display extension",
                      head + test::Bytes({0x00, 0x00, 0x01, 0xB5, 0x24, 0x0B}));
  videos.emplace_back("nothing", "");
  // The copy reads faster than the test goes through it: the feed holds the reading back.
  videos.emplace_back("more than the feed holds",
                      ProgramStreamOf(head + PictureHeader() + Payload(BlockFeed::kMostHeld + 5) +
                                      SequenceDisplayExtension(720, 480)));
  return videos;
}

TEST(WidescreenWatch, GivesTheWholeFilesVerdictWhateverTheBlocks) {
  test::TempDir dir;
  for (const auto& [note, bytes] : Videos()) {
    const std::string path = dir.Write("MOV001.MOD", bytes);
    const bool whole = IsMislabelledWidescreen(path);
    const bool says16By9 = TestWidescreenStart(path, UINT64_MAX).says16By9;
    for (const int reads : {kVideoReadBlockSize, 61}) {
      SetVideoReadBlockSize(reads);
      for (const std::size_t block : {std::size_t{1} << 20, std::size_t{1000}, std::size_t{7}}) {
        if (block < 1000 && bytes.size() > 100 * 1000) continue;  // a few seconds of locks
        const WidescreenVerdict verdict = Watched(bytes, block);
        EXPECT_EQ(verdict.mislabelled, whole) << note << ", blocks of " << block;
        EXPECT_EQ(verdict.says16By9, says16By9) << note << ", blocks of " << block;
        EXPECT_TRUE(verdict.settled) << note << ", blocks of " << block;
      }
    }
    SetVideoReadBlockSize(0);
  }
}

// A copy that fails stops handing blocks on: the watch stops with it and tells nothing.
TEST(WidescreenWatch, StopsWhenTheCopyStopsHalfway) {
  const std::string bytes = ProgramStreamOf(SequenceHeader(720, 480, 2, 4) + SequenceExtension() +
                                            PictureHeader() + Payload(3 << 20));
  for (const std::size_t half : {std::size_t{0}, bytes.size() / 2}) {
    WidescreenWatch watch(bytes.size());
    watch.Take(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), half));
  }  // destroyed without Finish: it must not wait for the rest
  SUCCEED();
}

}  // namespace
}  // namespace camdrop
