/*
 * Drives VideoPicture from a file on disk to a scaled RGB thumbnail and checks both its results
 * and its refusals. Fixtures with known sizes, some with reference pixels, show that the picture
 * is found, decoded and shaped rightly; cut, damaged or altered copies of one fixture show when
 * the search moves on to a later picture and when it gives nothing. Most calls go through
 * Thumbnail, which fixes the box at 96 by 54 and a deadline far enough off not to matter.
 */
#include "picture/video_picture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using test::FixturePath;
using test::TempDir;

// Set once when the program starts, so all tests here share one deadline an hour away.
const auto kLater = std::chrono::steady_clock::now() + std::chrono::hours(1);

std::optional<Picture> Thumbnail(const std::string& path, bool asWidescreen = false,
                                 const std::atomic<int>* cancel = nullptr) {
  return VideoPicture(path, asWidescreen, 96, 54, cancel, kLater);
}

struct PictureCase {
  const char* fixture;
  bool asWidescreen;
  int width;
  int height;
  const char* reference;  // ffmpeg's first frame at that size (tests/fixtures/picture)
};

// The mean difference of the two pictures' bytes, 0 to 255.
double MeanDifference(const std::vector<std::uint8_t>& a, const std::string& b) {
  // The caller must have checked that both have the same size: b is indexed by a's length, and an
  // empty a would divide by zero.
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The cast matters where char is signed: a stored 200 would otherwise read as -56 and give a
    // false difference.
    sum += std::abs(int{a[i]} - int{static_cast<std::uint8_t>(b[i])});
  }
  return sum / static_cast<double>(a.size());
}

TEST(VideoPicture, DecodesTheFirstIntraPictureAtTheCopysAspect) {
  const PictureCase cases[] = {
      {"aspect/ps_4x3.mpg", false, 72, 54, "picture/ps_4x3.72x54.rgb"},
      {"aspect/dvd_4x3.mpg", true, 96, 54, "picture/dvd_4x3_widescreen.96x54.rgb"},
      {"picture/wide_16x9.mpg", false, 96, 54, "picture/wide_16x9.96x54.rgb"},
      {"demux/mpeg1.mpg", false, 66, 54, "picture/mpeg1.66x54.rgb"},
      {"aspect/mpeg1_packs_4x3.mpg", false, 72, 54, nullptr},
      {"demux/ts.ts", false, 66, 54, nullptr},
      {"copy/video.mod", true, 96, 54, nullptr},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::optional<Picture> picture = Thumbnail(FixturePath(c.fixture), c.asWidescreen);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
    ASSERT_EQ(picture->rgb.size(), static_cast<std::size_t>(c.width * c.height * 3));
    // Not one colour: the test pictures have bars and gradients.
    const auto [low, high] = std::minmax_element(picture->rgb.begin(), picture->rgb.end());
    // A decoder that returned a blank or flat picture of the right size would fail here, also in
    // the rows without a reference.
    EXPECT_GT(*high - *low, 100);
    if (c.reference != nullptr) {
      const std::string reference = test::ReadFile(FixturePath(c.reference));
      ASSERT_EQ(reference.size(), picture->rgb.size());
      // A small mean difference is allowed, as two decoders and scalers may round differently.
      EXPECT_LT(MeanDifference(picture->rgb, reference), 4.0);
    }
  }
}

// The cut drops the first 4000 bytes and with them the intra picture header at byte 85. The next
// one, at 14244 in the whole file, is then at 10244.
TEST(VideoPicture, FindsTheNextIntraPictureAfterACutOffStart) {
  TempDir dir;
  const std::string whole = test::ReadFile(FixturePath("copy/video.mod"));
  const std::optional<Picture> picture = Thumbnail(dir.Write("cut.mod", whole.substr(4000)));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 72);
}

// Damage and files that hold no picture give none; the sparse file is read no further
// than the limit (its 5 GiB would take minutes).
TEST(VideoPicture, GivesNothingForFilesWithoutAPicture) {
  TempDir dir;
  const std::string video = test::ReadFile(FixturePath("copy/video.mod"));
  // A fixed seed gives the same noise and damage on each run, so a failure can be repeated.
  std::mt19937 random(5);
  std::string noise(1 << 20, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  // The intra picture's slices overwritten: its header is found, its decoding fails.
  std::string damaged = video;
  // Touches 73 bytes, from 1000 to 7984, leaving the header at byte 85 as it was.
  for (std::size_t i = 1000; i < 8000; i += 97) damaged[i] = static_cast<char>(random() & 0xFF);
  // Its intra pictures (headers at bytes 85 and 14244) made predicted ones.
  std::string predicted = video;
  for (const std::size_t at : {85u, 14244u}) {
    // Makes sure that a picture start code is still there, should the fixture change. The length 4
    // is needed because the literal holds zero bytes.
    ASSERT_EQ(predicted.substr(at, 4), std::string("\0\0\1\0", 4));
    // The picture type is the three bits under 0x38, where 1 is intra and 2 predicted. A byte of
    // 0x0F becomes 0x17, its other bits kept.
    predicted[at + 5] = static_cast<char>((predicted[at + 5] & ~0x38) | 2 << 3);
  }
  const std::string sparse = dir.Write("sparse.mod", "");
  std::filesystem::resize_file(sparse, std::uintmax_t{5} << 30);
  const std::string cases[] = {
      dir.Write("empty.mod", ""),        dir.Path("missing.mod"),
      dir.Write("noise.mod", noise),     dir.Write("truncated.mod", video.substr(0, 8000)),
      dir.Write("damaged.mod", damaged), dir.Write("predicted.mod", predicted),
      FixturePath("demux/still.jpg"),    sparse,
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(Thumbnail(path));
  }
}

// Each refusal uses a file that does give a picture, as the last call shows, so the nothing comes
// from the cancel flag, the past deadline or the box without width.
TEST(VideoPicture, StopsWhenCancelledOrLate) {
  const std::string path = FixturePath("copy/video.mod");
  std::atomic<int> cancel{1};
  EXPECT_FALSE(Thumbnail(path, false, &cancel));
  EXPECT_FALSE(VideoPicture(path, false, 96, 54, nullptr,
                            std::chrono::steady_clock::now() - std::chrono::milliseconds(1)));
  EXPECT_FALSE(VideoPicture(path, false, 0, 54, nullptr, kLater));
  EXPECT_TRUE(VideoPicture(path, false, 96, 54, nullptr, kLater));
}

}  // namespace
}  // namespace camdrop
