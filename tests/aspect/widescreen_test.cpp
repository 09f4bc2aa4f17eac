/*
 * Pins down when a video is judged to be widescreen labelled 4:3: its first sequence header must
 * carry aspect code 2, and the first sequence display extension after it, if there is one, must
 * give a width other than the header's. Hand-built streams fix the answer for the rules and
 * cut-offs, larger files lay a header across possible read boundaries, and random streams compare
 * the answer with a plain in-memory model. Each test writes its streams to a temporary directory,
 * since the function under test takes a path.
 */
#include "aspect/widescreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "support/mpeg_builder.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using test::Bytes;
using test::Payload;
using test::PictureHeader;
using test::SequenceDisplayExtension;
using test::SequenceExtension;
using test::SequenceHeader;
using test::TempDir;

struct WidescreenCase {
  const char* note;
  std::string bytes;
  bool expected;
};

TEST(IsMislabelledWidescreen, Cases) {
  const std::string stream = PictureHeader() + Payload(300);
  // Colour bytes that read as a 720 width if they were not passed over.
  const std::string colour720 = Bytes({0x0B, 0x42, 0x05});
  // The colour bytes above would give 0x0B * 64 + (0x42 >> 2) = 704 + 16 = 720, equal to the
  // header's width, so reading them as the display size would turn an expected true into false.
  const WidescreenCase cases[] = {
      {"4:3 header, narrower display",
       SequenceHeader(720, 480, 2, 4) + SequenceExtension() + SequenceDisplayExtension(540, 480) +
           stream,
       true},
      {"4:3 header, same display width",
       SequenceHeader(720, 480, 2, 4) + SequenceExtension() + SequenceDisplayExtension(720, 480) +
           stream,
       false},
      {"16:9 header", SequenceHeader(720, 480, 3, 4) + SequenceDisplayExtension(540, 480) + stream,
       false},
      {"square pixels",
       SequenceHeader(720, 480, 1, 4) + SequenceDisplayExtension(540, 480) + stream, false},
      {"2.21:1", SequenceHeader(720, 480, 4, 4) + SequenceDisplayExtension(540, 480) + stream,
       false},
      {"colour description passed over",
       SequenceHeader(720, 576, 2, 3) + SequenceDisplayExtension(540, 576, true, colour720) +
           stream,
       true},
      {"colour description, same width",
       SequenceHeader(720, 576, 2, 3) +
           SequenceDisplayExtension(720, 576, true, Bytes({0x05, 0x01, 0x01})) + stream,
       false},
      {"other extensions first",
       SequenceHeader(720, 480, 2, 4) + SequenceExtension() +
           Bytes({0x00, 0x00, 0x01, 0xB5, 0x80, 0x00, 0x00, 0x00}) +  // identifier 8
           SequenceDisplayExtension(720, 480) + stream,
       false},
      {"display extension after pictures and a later header",
       SequenceHeader(720, 480, 2, 4) + stream + SequenceHeader(720, 480, 3, 4) + stream +
           SequenceDisplayExtension(540, 480) + stream,
       true},
      {"only the first display extension counts",
       SequenceHeader(720, 480, 2, 4) + SequenceDisplayExtension(720, 480) + stream +
           SequenceDisplayExtension(540, 480),
       false},
      {"no display extension, 4:3", SequenceHeader(720, 480, 2, 4) + SequenceExtension() + stream,
       true},
      {"no display extension, 16:9", SequenceHeader(720, 480, 3, 4) + stream, false},
      {"no display extension, width 0", SequenceHeader(0, 480, 2, 4) + stream, false},
      {"no sequence header", SequenceExtension() + SequenceDisplayExtension(540, 480) + stream,
       false},
      {"empty file", "", false},
      {"ends two bytes after the start code",
       Payload(10) + Bytes({0x00, 0x00, 0x01, 0xB3, 0x2D, 0x01}), false},
      {"00 00 00 01 B3 is a start code", Bytes({0x00}) + SequenceHeader(720, 480, 2, 4) + stream,
       true},
      {"a search starts after the previous value byte",
       Bytes({0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0xB3, 0x2D, 0x01, 0xE0, 0x24}) + Payload(20) +
           SequenceHeader(720, 480, 3, 4) + stream,
       false},
      {"ends inside the display extension",  // the work area still holds the header's bytes
       SequenceHeader(720, 480, 2, 4) + Bytes({0x00, 0x00, 0x01, 0xB5, 0x24, 0x0B}), true},
  };
  TempDir dir;
  for (const auto& c : cases) {
    std::string path = dir.Write("video.mod", c.bytes);
    EXPECT_EQ(IsMislabelledWidescreen(path), c.expected) << c.note;
  }
  // A path with no file behind it answers false, as an empty file does.
  EXPECT_FALSE(IsMislabelledWidescreen(dir.Path("missing.mod")));
}

TEST(IsMislabelledWidescreen, ReadOnlyFileIsTested) {
  TempDir dir;
  std::string path = dir.Write("MOV001.MOD", SequenceHeader(720, 480, 2, 4) +
                                                 SequenceDisplayExtension(540, 480) + Payload(100));
  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  EXPECT_TRUE(IsMislabelledWidescreen(path));
  // 12 bytes of sequence header, 9 of display extension without colour description and 100 of
  // payload: the test has not changed the file's length.
  EXPECT_EQ(test::ReadFile(path).size(), 12 + 9 + 100u);
}

// Offsets 64 KiB apart and then twice as far each time, up to 5 MiB apart: the ends of
// reads of many sizes. A header lying across one must be read whole.
std::vector<std::size_t> RefillEnds(std::size_t upTo) {
  std::vector<std::size_t> ends;
  std::size_t end = 0;
  // For 10 MiB the ends are 64, 192, 448, 960, 1984, 4032 and 8128 KiB. The next step, capped at 5
  // MiB, would pass the limit, so the loop stops.
  for (std::size_t size = 64 * 1024; end + size <= upTo;
       size = std::min<std::size_t>(size * 2, 5 * 1024 * 1024)) {
    end += size;
    ends.push_back(end);
  }
  return ends;
}

TEST(IsMislabelledWidescreen, HeaderAcrossRefills) {
  TempDir dir;
  std::vector<std::size_t> boundaries = RefillEnds(10 * 1024 * 1024);
  boundaries.push_back(5 * 1024 * 1024);
  // These are 64 KiB, 192 KiB and the 5 MiB appended above, which is not one of RefillEnds' own.
  for (std::size_t boundary : {boundaries.front(), boundaries[1], boundaries.back()}) {
    // 1 to 7 bytes of the start code and the header's first four bytes before the boundary.
    for (std::size_t before = 1; before <= 7; ++before) {
      std::string bytes = Payload(boundary - before) + SequenceHeader(720, 480, 2, 4) +
                          SequenceDisplayExtension(540, 480);
      std::string path = dir.Write("video.mod", bytes);
      // With 7 bytes before the boundary, only the byte holding the aspect code, 0x24, lies past
      // it. A missed header would give false.
      EXPECT_TRUE(IsMislabelledWidescreen(path)) << "boundary " << boundary << ", " << before;
    }
  }
}

// The test as the camcorder files were first checked: byte by byte, 4-byte window.
bool ReferenceTest(const std::string& data) {
  std::size_t pos = 0;
  // A short read returns false but still stores the bytes that were left and uses them up; the
  // rest of `w` keeps its old contents.
  auto read = [&](std::uint8_t* w, std::size_t n) {
    std::size_t i = 0;
    for (; i < n && pos < data.size(); ++i) w[i] = static_cast<std::uint8_t>(data[pos++]);
    return i == n;
  };
  auto find = [&](std::uint8_t value) {
    for (;;) {
      std::uint8_t win[4];
      // Each search, also after a start code of another value, begins with four fresh bytes, so a
      // value byte 00 can't double as the first zero of the next prefix.
      if (!read(win, 4)) return false;
      while (!(win[0] == 0 && win[1] == 0 && win[2] == 1)) {
        // Sliding by one byte finds the code in 00 00 00 01 B3, where the first window holds 00 00
        // 00 01.
        win[0] = win[1], win[1] = win[2], win[2] = win[3];
        if (!read(win + 3, 1)) return false;
      }
      if (win[3] == value) return true;
    }
  };
  if (!find(0xB3)) return false;
  std::uint8_t w[4] = {};
  if (!read(w, 4)) return false;
  // For 2D 01 E0 24 the width is 45 * 16 + 0 = 720 and the aspect code 2. `display` stays 0 if no
  // display extension follows.
  unsigned horizontal = w[0] * 16u + (w[1] >> 4), aspect = w[3] >> 4, display = 0;
  while (find(0xB5)) {
    if (!read(w, 1)) break;
    // Another kind of extension: the search goes on after its identifier byte.
    if ((w[0] >> 4) != 2) continue;
    if (w[0] & 1) read(w, 3);
    // The result is ignored on purpose: if the data ends here, the width comes from whatever `w`
    // holds. After that header, a lone 0x0B gives 0x0B * 64 + (0x01 >> 2) = 704, which differs
    // from 720, so the answer is true.
    read(w, 4);
    display = w[0] * 64u + (w[1] >> 2);
    break;
  }
  return aspect == 2 && display != horizontal;
}

TEST(IsMislabelledWidescreen, SameAnswerAsByteByByteSearch) {
  // Random streams of pieces rich in start codes, zero runs, colour flags and cut-offs.
  const std::uint32_t seed = std::random_device{}();
  // One generator serves all rounds, so repeating a failed round means starting from its seed at
  // round 0.
  std::mt19937 random(seed);
  const std::string pieces[] = {
      Bytes({0x00}),
      Bytes({0x00, 0x00, 0x01}),
      Bytes({0xB3}),
      Bytes({0xB5}),
      Bytes({0x21}),
      Bytes({0x23}),
      Bytes({0x2B}),
      Bytes({0x0B, 0x42}),
      Payload(3),
      SequenceHeader(720, 480, 2, 4),
      SequenceHeader(720, 480, 3, 4),
      SequenceDisplayExtension(720, 480),
      SequenceDisplayExtension(540, 480, true),
      SequenceExtension(),
  };
  TempDir dir;
  int yes = 0, no = 0;
  for (int round = 0; round < 500; ++round) {
    std::string data;
    for (int n = static_cast<int>(random() % 12); n > 0; --n)
      data += pieces[random() % std::size(pieces)];
    // Cuts off up to a quarter of the stream, often in the middle of a piece. The + 1 keeps the
    // divisor from being zero when no piece was drawn.
    data.resize(data.size() - random() % (data.size() / 4 + 1));
    std::string path = dir.Write("video.mod", data);
    bool expected = ReferenceTest(data);
    (expected ? yes : no)++;
    ASSERT_EQ(IsMislabelledWidescreen(path), expected) << "seed " << seed << ", round " << round;
  }
  // Agreement would prove little if nearly all streams gave the same answer, so both must turn up
  // more than 20 times in the 500 rounds.
  EXPECT_GT(yes, 20) << "seed " << seed;
  EXPECT_GT(no, 20) << "seed " << seed;
}

}  // namespace
}  // namespace camdrop
