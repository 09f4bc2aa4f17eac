/*
 * Runs a table of coded pictures through the two steps that give a thumbnail its size:
 * PictureAspect turns the coded size, aspect code and widescreen choice into a display shape, and
 * FitPicture fits that shape into the box. Nothing is decoded, so each row is pure arithmetic.
 */
#include "picture/picture_size.h"

#include <gtest/gtest.h>

namespace camdrop {
namespace {

struct SizeCase {
  const char* note;
  int width;
  int height;
  int aspectCode;
  bool mpeg1;
  bool asWidescreen;
  int boxWidth;
  int boxHeight;
  PictureSize expected;
};

TEST(FitPicture, KeepsTheDisplayAspectInTheBox) {
  // A 4:3 shape in the 96 by 54 box is held by the height: 54 * 4 / 3 = 72 wide. A 2.21:1 shape is
  // held by the width: 96 / 2.21 = 43.4, so 43 high.
  const SizeCase cases[] = {
      {"4:3", 720, 480, 2, false, false, 96, 54, {72, 54}},
      {"4:3 repaired to 16:9", 720, 480, 2, false, true, 96, 54, {96, 54}},
      {"16:9", 720, 480, 3, false, false, 96, 54, {96, 54}},
      {"2.21:1: as wide as the box", 720, 480, 4, false, false, 96, 54, {96, 43}},
      {"square pixels: the coded shape", 176, 144, 1, false, false, 96, 54, {66, 54}},
      {"a reserved code: the coded shape", 640, 480, 9, false, false, 96, 54, {72, 54}},
      {"MPEG-1, square pixels", 176, 144, 1, true, false, 96, 54, {66, 54}},
      {"MPEG-1, 4:3 of a 525-line picture", 720, 480, 12, true, false, 96, 54, {74, 54}},
      {"MPEG-1, 16:9 of a 625-line picture", 720, 576, 3, true, false, 96, 54, {96, 54}},
      {"a tall box", 720, 480, 3, false, false, 54, 96, {54, 30}},
      {"a sliver still has a pixel", 4000, 1, 1, false, false, 96, 54, {96, 1}},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.note);
    IntraPicture picture;
    picture.width = c.width;
    picture.height = c.height;
    picture.aspectCode = c.aspectCode;
    picture.mpeg1 = c.mpeg1;
    const PictureSize size =
        FitPicture(PictureAspect(picture, c.asWidescreen), c.boxWidth, c.boxHeight);
    EXPECT_EQ(size.width, c.expected.width);
    EXPECT_EQ(size.height, c.expected.height);
  }
}

}  // namespace
}  // namespace camdrop
