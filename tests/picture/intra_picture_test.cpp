/*
 * Puts together short video elementary streams from ready-made pieces, such as headers, groups,
 * pictures and slices, and runs the picture search on them in memory. The expected stream is
 * joined from the same pieces, leaving out what the search must drop and ending with a sequence
 * end code, so a comparison of bytes shows exactly what was kept. A second test reads the sizes,
 * aspect code and version that come with the stream.
 */
#include "picture/intra_picture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/mpeg_builder.h"

namespace camdrop {
namespace {

using test::Bytes;
using test::Payload;

std::string Header(unsigned width = 720, unsigned height = 480, unsigned aspect = 2) {
  return test::SequenceHeader(width, height, aspect, 4);
}
const std::string kExtension = test::SequenceExtension();
const std::string kGroup = Bytes({0x00, 0x00, 0x01, 0xB8, 0x00, 0x08, 0x00, 0x00});
// Closes each expected stream, whether or not the input had such a code after the picture.
const std::string kEnd = Bytes({0x00, 0x00, 0x01, 0xB7});

// A picture header of coding type 1 (I), 2 (P) or 3 (B).
std::string Picture(int type) {
  // The coding type sits in bits 3 to 5 of the second byte after the start code, so types 1, 2 and
  // 3 give 0F, 17 and 1F. The set bits after it begin the 16-bit vbv_delay.
  return Bytes({0x00, 0x00, 0x01, 0x00,  // picture_start_code
                0x00, (type << 3) | 0x07, 0xFF, 0xF8});
}
// A picture coding extension with picture_structure 1 (top field), 2 (bottom) or 3 (frame).
std::string Coding(int structure) {
  // The structure fills the two lowest bits of the third byte after the start code: a top field
  // gives F1, a frame F3.
  return Bytes({0x00, 0x00, 0x01, 0xB5,  // extension_start_code
                0x8F, 0xFF, 0xF0 | structure, 0x80, 0x00});
}
// The number is the last byte of the start code, so Slice(1) and Slice(2) begin different rows of
// the picture.
std::string Slice(int n = 1) { return Bytes({0x00, 0x00, 0x01, n}) + Payload(40); }

std::vector<std::uint8_t> Of(const std::string& bytes) {
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

struct FinderCase {
  const char* note;
  std::string video;
  // Without a value, the search must find nothing.
  std::optional<std::string> expected;  // the stream a decoder is given
};

TEST(FindIntraPicture, TakesTheFirstCompleteIntraPictureAfterAHeader) {
  const std::string mpeg2 = Header() + kExtension;
  const std::string i = Picture(1) + Slice(1) + Slice(2);
  const std::string p = Picture(2) + Slice();
  const std::string b = Picture(3) + Slice();
  // A picture counts as complete when another code that cannot belong to it follows; data that
  // just stops gives nothing. Pictures between the header and the chosen one are dropped along
  // with their group. A first field waits for its second, but only after a sequence extension:
  // without one the stream is MPEG-1 and Coding(1) changes nothing. The oversized row adds 4096 to
  // a width of 720, which makes 4816.
  const FinderCase cases[] = {
      {"header, group, intra picture", mpeg2 + kGroup + i + b,  //
       mpeg2 + kGroup + i + kEnd},
      {"ended by the next header", mpeg2 + i + mpeg2 + i, mpeg2 + i + kEnd},
      {"ended by a group", mpeg2 + i + kGroup, mpeg2 + i + kEnd},
      {"ended by the sequence end", mpeg2 + i + kEnd, mpeg2 + i + kEnd},
      {"cut-off start: one before any header is passed over",
       Payload(20) + i + p + mpeg2 + kGroup + p + b + i + b, mpeg2 + i + kEnd},
      {"the group right before the picture comes with it", mpeg2 + kGroup + p + kGroup + i + p,
       mpeg2 + kGroup + i + kEnd},
      {"user data after the header stays with it",
       mpeg2 + Bytes({0x00, 0x00, 0x01, 0xB2, 0x41}) + p + i + p,
       mpeg2 + Bytes({0x00, 0x00, 0x01, 0xB2, 0x41}) + i + kEnd},
      {"the latest header before the picture", Header(352) + kExtension + p + mpeg2 + p + i + b,
       mpeg2 + i + kEnd},
      {"00 00 00 01 starts a code", mpeg2 + Bytes({0x00}) + i + b,
       mpeg2 + Bytes({0x00}) + i + kEnd},
      {"a frame of two fields: both",
       mpeg2 + Picture(1) + Coding(1) + Slice() + Picture(2) + Coding(2) + Slice() + b,
       mpeg2 + Picture(1) + Coding(1) + Slice() + Picture(2) + Coding(2) + Slice() + kEnd},
      {"a frame picture: alone", mpeg2 + Picture(1) + Coding(3) + Slice() + b,
       mpeg2 + Picture(1) + Coding(3) + Slice() + kEnd},
      {"MPEG-1: no coding extension to look for",
       Header() + kGroup + Picture(1) + Coding(1) + Slice() + p,
       Header() + kGroup + Picture(1) + Coding(1) + Slice() + kEnd},
      {"the data ends inside the picture", mpeg2 + kGroup + i, std::nullopt},
      {"the data ends inside its second field",
       mpeg2 + Picture(1) + Coding(2) + Slice() + Picture(2) + Coding(1) + Slice(), std::nullopt},
      {"no intra picture", mpeg2 + kGroup + p + b + p + kEnd, std::nullopt},
      {"no header before it", Payload(5) + i + p, std::nullopt},
      {"a sequence end forgets the header", mpeg2 + p + kEnd + i + p, std::nullopt},
      {"width 0", Header(0, 480) + kExtension + i + p, std::nullopt},
      {"height 0", Header(720, 0) + kExtension + i + p, std::nullopt},
      {"sizes past 4096 by the extension",
       Header() + Bytes({0x00, 0x00, 0x01, 0xB5, 0x14, 0x8A, 0x80, 0x01, 0x80, 0x00}) + i + p,
       std::nullopt},
      {"the data ends inside a header", Payload(3) + Header().substr(0, 7), std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const FinderCase& c : cases) {
    SCOPED_TRACE(c.note);
    const std::vector<std::uint8_t> video = Of(c.video);
    const std::optional<IntraPicture> found = FindIntraPicture(video);
    // Stops the test on a mismatch, so that the expected stream is not dereferenced when there is
    // none.
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (found) {
      EXPECT_EQ(found->stream, Of(*c.expected));
    }
  }
}

TEST(FindIntraPicture, GivesTheHeadersSizesAspectAndVersion) {
  // The second picture header is there to end the first picture; without it the search would find
  // nothing.
  const std::string i = Picture(1) + Slice() + Picture(2);
  const auto mpeg2 = FindIntraPicture(Of(Header(720, 576, 3) + kExtension + i));
  ASSERT_TRUE(mpeg2);
  EXPECT_EQ(mpeg2->width, 720);
  EXPECT_EQ(mpeg2->height, 576);
  EXPECT_EQ(mpeg2->aspectCode, 3);
  EXPECT_FALSE(mpeg2->mpeg1);
  // horizontal_size_extension 1: 4096 more.
  const std::string wider = Bytes({0x00, 0x00, 0x01, 0xB5, 0x14, 0x8A, 0x80, 0x01, 0x80, 0x00});
  // The header's own 12 bits hold 0, so the width is 0 + 4096, the largest accepted. A zero in the
  // header alone is thus no reason to refuse; the sum with the extension counts.
  const auto widest = FindIntraPicture(Of(Header(0, 16) + wider + i));
  ASSERT_TRUE(widest);
  EXPECT_EQ(widest->width, 4096);
  // 16 + 4096 = 4112 is past the bound.
  EXPECT_FALSE(FindIntraPicture(Of(Header(16, 16) + wider + i)));
  // No sequence extension follows the header, which is what marks the stream as MPEG-1. The aspect
  // code comes back as the header has it, 12 here, with no conversion to a ratio.
  const auto mpeg1 = FindIntraPicture(Of(Header(352, 288, 12) + kGroup + i));
  ASSERT_TRUE(mpeg1);
  EXPECT_EQ(mpeg1->width, 352);
  EXPECT_EQ(mpeg1->height, 288);
  EXPECT_EQ(mpeg1->aspectCode, 12);
  EXPECT_TRUE(mpeg1->mpeg1);
}

}  // namespace
}  // namespace camdrop
