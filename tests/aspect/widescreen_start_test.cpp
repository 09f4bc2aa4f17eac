// The scan's widescreen test reads only the start of a video. Its verdict is the whole
// file's whenever that start decides it, and it says so; otherwise it gives the answer of
// the bytes read and leaves it open, for the copy to settle.
#include "aspect/widescreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/bytes_read.h"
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
using test::TempDir;

constexpr std::uint64_t kBound = 64 * 1024;
// Within a pack and its packet of ProgramStreamOf: a read of this many bytes of the stream
// may go this far past a bound (the system's own buffer of the stream).
constexpr std::uint64_t kSlack = 8 * 1024;

const std::string kHead4By3 = SequenceHeader(720, 480, 2, 4) + SequenceExtension();
const std::string kHead16By9 = SequenceHeader(720, 480, 3, 4) + SequenceExtension();
std::string Pictures(std::size_t bytes) { return PictureHeader() + Payload(bytes); }
const std::string kPastTheBound = Pictures(2 * kBound);

struct StartCase {
  const char* note;
  std::string file;
  bool mislabelled, says16By9, settled;
  bool whole;  // IsMislabelledWidescreen of the whole file
  // >= 0: the bound lies this many bytes into the file's display extension.
  int boundInDisplay = -1;
};

TEST(TestWidescreenStart, IsTheWholeFilesWhenTheStartDecides) {
  const StartCase cases[] = {
      {"display extension of another width at the start",
       ProgramStreamOf(kHead4By3 + SequenceDisplayExtension(540, 480) + kPastTheBound), true, false,
       true, true},
      {"display extension of the same width at the start",
       ProgramStreamOf(kHead4By3 + SequenceDisplayExtension(720, 480) + kPastTheBound), false,
       false, true, false},
      {"16:9 header",
       ProgramStreamOf(kHead16By9 + kPastTheBound + SequenceDisplayExtension(540, 480)), false,
       true, true, false},
      {"a clip that ends within the start, no display extension",
       ProgramStreamOf(kHead4By3 + Pictures(1000)), true, false, true, true},
      // Left open: the answer of the start, which the rest changes or not.
      {"display extension of the same width past the bound",
       ProgramStreamOf(kHead4By3 + kPastTheBound + SequenceDisplayExtension(720, 480) +
                       Pictures(100)),
       true, false, false, false},
      {"display extension of another width past the bound",
       ProgramStreamOf(kHead4By3 + kPastTheBound + SequenceDisplayExtension(540, 480)), true, false,
       false, true},
      {"no display extension in a long clip", ProgramStreamOf(kHead4By3 + kPastTheBound), true,
       false, false, true},
      {"first sequence header past the bound",
       ProgramStreamOf(kPastTheBound + kHead4By3 + Pictures(100)), false, false, false, true},
      {"16:9 header past the bound", ProgramStreamOf(kPastTheBound + kHead16By9 + Pictures(100)),
       false, false, false, false},
      {"the bound cuts the display extension",
       ProgramStreamOf(kHead4By3 + Pictures(kBound) + SequenceDisplayExtension(720, 480) +
                       kPastTheBound),
       true, false, false, false, 6},
      // Packs or packets may yet begin past the bound, and make the start junk.
      {"no packs or packets within the bound",
       kHead4By3 + SequenceDisplayExtension(540, 480) + kPastTheBound, true, false, false, true},
  };
  TempDir dir;
  for (const StartCase& c : cases) {
    const std::string path = dir.Write("MOV001.MOD", c.file);
    std::uint64_t bound = kBound;
    if (c.boundInDisplay >= 0) {
      const std::size_t display = c.file.find(SequenceDisplayExtension(720, 480).substr(0, 5));
      ASSERT_NE(display, std::string::npos) << c.note;
      ASSERT_GT(display + 9, kBound) << c.note;
      bound = display + static_cast<std::uint64_t>(c.boundInDisplay);
    }
    const std::optional<std::uint64_t> before = test::BytesReadByThisThread();
    const WidescreenVerdict verdict = TestWidescreenStart(path, bound);
    const std::optional<std::uint64_t> after = test::BytesReadByThisThread();
    EXPECT_EQ(verdict.mislabelled, c.mislabelled) << c.note;
    EXPECT_EQ(verdict.says16By9, c.says16By9) << c.note;
    EXPECT_EQ(verdict.settled, c.settled) << c.note;
    EXPECT_EQ(IsMislabelledWidescreen(path), c.whole) << c.note;
    if (verdict.settled) {
      EXPECT_EQ(verdict.mislabelled, c.whole) << c.note;
    }
    if (before && after) {
      EXPECT_LE(*after - *before, bound + kSlack) << c.note;
    }
  }
}

TEST(TestWidescreenStart, ReadsNoFurtherThanTheScansBound) {
  TempDir dir;
  const std::string path =
      dir.Write("MOV001.MOD", ProgramStreamOf(kHead4By3 + Pictures(3 * kWidescreenScanBytes) +
                                              SequenceDisplayExtension(720, 480)));
  const std::optional<std::uint64_t> before = test::BytesReadByThisThread();
  const WidescreenVerdict verdict = TestWidescreenStart(path);
  const std::optional<std::uint64_t> after = test::BytesReadByThisThread();
  EXPECT_TRUE(verdict.mislabelled);
  EXPECT_FALSE(verdict.settled);
  if (!before || !after) GTEST_SKIP() << "this system does not count a thread's reads";
  EXPECT_LE(*after - *before, kWidescreenScanBytes + kSlack);
  EXPECT_GE(*after - *before, kWidescreenScanBytes);
}

// A bound too short to tell what the file is leaves the answer open: one of no bytes, and
// one shorter than the run of sync bytes that makes a transport stream, which the end of a
// file that short may cut (a file that short is taken as one with fewer of them).
TEST(TestWidescreenStart, ABoundTooShortToTellTheStreamLeavesItOpen) {
  TempDir dir;
  const std::string clip = test::ReadFile(test::FixturePath("aspect/dvd_4x3.mpg"));
  EXPECT_FALSE(TestWidescreenStart(dir.Write("clip.mod", clip), 0).settled);

  // The video stream alone, widescreen labelled 4:3, that holds at 100 two transport
  // packets, with a header that says 16:9: a transport stream in a file of 300 bytes.
  std::string video = kHead4By3 + SequenceDisplayExtension(540, 480) + Pictures(2000);
  for (char& byte : video) {
    if (byte == '\x47') byte = '\x46';
  }
  test::TsFields start;
  start.payloadUnitStart = true;
  const std::string packets =
      test::TsPacket(0x100, test::TsPesStart(0xE0, SequenceHeader(720, 480, 3, 4)), start) +
      test::TsPacket(0x100, Payload(184));
  video.replace(100, packets.size(), packets);
  const std::string path = dir.Write("stream.mod", video);
  ASSERT_TRUE(IsMislabelledWidescreen(path));
  EXPECT_FALSE(TestWidescreenStart(path, 300).settled);
  EXPECT_TRUE(TestWidescreenStart(path, video.size()).mislabelled);
}

TEST(TestWidescreenStart, AFileThatCanNotBeReadIsLeftOpen) {
  TempDir dir;
  const WidescreenVerdict verdict = TestWidescreenStart(dir.Path("missing.mod"));
  EXPECT_FALSE(verdict.mislabelled);
  EXPECT_FALSE(verdict.settled);
}

}  // namespace
}  // namespace camdrop
