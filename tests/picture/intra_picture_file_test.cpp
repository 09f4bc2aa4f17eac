#include "picture/intra_picture_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>

#include "picture/video_picture.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using test::FixturePath;
using test::TempDir;

const auto kLater = std::chrono::steady_clock::now() + std::chrono::hours(1);

std::optional<IntraPicture> Read(const std::string& path, std::uint64_t limit = kPictureReadLimit,
                                 const std::atomic<int>* cancel = nullptr) {
  return ReadIntraPicture(path, limit, cancel, kLater);
}

struct FixtureCase {
  const char* fixture;
  int width;
  int height;
  int aspectCode;
  bool mpeg1;
};

// The ffmpeg fixtures, through program streams of both kinds of pack, transport streams of
// both packet sizes, and a bare elementary stream.
TEST(ReadIntraPicture, FindsThePictureOfEveryFixture) {
  const FixtureCase cases[] = {
      {"aspect/ps_4x3.mpg", 720, 480, 2, false},
      {"aspect/dvd_4x3.mpg", 720, 480, 2, false},
      {"aspect/small_packets.mpg", 176, 144, 2, false},
      {"aspect/mpeg1_packs_4x3.mpg", 352, 240, 2, false},  // MPEG-2 video in MPEG-1 packs
      {"aspect/small_packets.ref.m2v", 176, 144, 2, false},
      {"copy/video.mod", 176, 144, 2, false},
      {"demux/mpeg1.mpg", 176, 144, 1, true},
      {"demux/ts.ts", 176, 144, 1, false},
      {"demux/m2ts.m2ts", 176, 144, 1, false},
      {"picture/wide_16x9.mpg", 720, 480, 3, false},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::optional<IntraPicture> found = Read(FixturePath(c.fixture));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->width, c.width);
    EXPECT_EQ(found->height, c.height);
    EXPECT_EQ(found->aspectCode, c.aspectCode);
    EXPECT_EQ(found->mpeg1, c.mpeg1);
  }
}

// video.mod's first intra picture lies at bytes 85 to 8848 of the file, the second from
// 14214 on: a file that begins inside the first, and inside a pack, has the second.
TEST(ReadIntraPicture, PassesOverACutOffStart) {
  TempDir dir;
  const std::string whole = test::ReadFile(FixturePath("copy/video.mod"));
  const std::optional<IntraPicture> first = Read(FixturePath("copy/video.mod"));
  const std::optional<IntraPicture> later = Read(dir.Write("cut.mod", whole.substr(4000)));
  ASSERT_TRUE(first);
  ASSERT_TRUE(later);
  EXPECT_NE(later->stream, first->stream);
  EXPECT_EQ(later->width, 176);
  // Cut inside the first picture at the end instead: no picture is complete.
  EXPECT_FALSE(Read(dir.Write("short.mod", whole.substr(0, 8000))));
}

// A picture that ends past the read limit is not found, and nothing past it is read: the
// same file with a higher limit has it.
TEST(ReadIntraPicture, ReadsNoFurtherThanItsLimit) {
  TempDir dir;
  const std::string video = test::ReadFile(FixturePath("aspect/small_packets.ref.m2v"));
  const std::string path =
      dir.Write("late.m2v", std::string(kPictureReadLimit - 1000, '\xFF') + video);
  EXPECT_FALSE(Read(path));
  EXPECT_TRUE(Read(path, kPictureReadLimit + video.size()));
}

TEST(ReadIntraPicture, GivesNothingWithoutAPicture) {
  TempDir dir;
  std::mt19937 random(23);
  std::string noise(1 << 20, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  for (const std::string& path :
       {dir.Write("empty.mod", ""), dir.Path("missing.mod"), dir.Write("noise.mod", noise),
        FixturePath("demux/still.jpg"), FixturePath("aspect/small_packets.ref.ac3")}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(Read(path));
  }
}

TEST(ReadIntraPicture, StopsWhenCancelledOrLate) {
  const std::string path = FixturePath("copy/video.mod");
  std::atomic<int> cancel{0};
  EXPECT_TRUE(Read(path, kPictureReadLimit, &cancel));
  cancel = 1;
  EXPECT_FALSE(Read(path, kPictureReadLimit, &cancel));
  EXPECT_FALSE(ReadIntraPicture(path, kPictureReadLimit, nullptr,
                                std::chrono::steady_clock::now() - std::chrono::seconds(1)));
}

}  // namespace
}  // namespace camdrop
