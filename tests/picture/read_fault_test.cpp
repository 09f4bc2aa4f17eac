// A card that fails while its video is read (run with the fault-injection library
// preloaded: reads of "fails-early" fail with EIO after 4000 bytes, of "fails-late" after
// 20000): the picture is none, or that of the bytes read before the failure; never one of
// damaged bytes. (A block read that stops short with an error fails the whole block.)
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "picture/intra_picture_file.h"
#include "picture/video_picture.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

const auto kLater = std::chrono::steady_clock::now() + std::chrono::hours(1);

// video.mod's first intra picture ends at byte 8848 of the file. Once a read has failed,
// every later one of that file fails too: each file is read once.
TEST(PictureReadFault, GivesThePictureReadBeforeTheFailureOrNone) {
  test::TempDir dir;
  const std::string video = test::ReadFile(test::FixturePath("copy/video.mod"));
  EXPECT_FALSE(
      ReadIntraPicture(dir.Write("fails-early.mod", video), kPictureReadLimit, nullptr, kLater));
  const auto late =
      VideoPicture(dir.Write("fails-late.mod", video), false, 96, 54, nullptr, kLater);
  const auto whole = VideoPicture(dir.Write("whole.mod", video), false, 96, 54, nullptr, kLater);
  ASSERT_TRUE(whole);
  if (late) {
    EXPECT_EQ(late->rgb, whole->rgb);
  }
}

}  // namespace
}  // namespace camdrop
