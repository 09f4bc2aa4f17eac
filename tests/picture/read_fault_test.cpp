// A card that fails while its video is read (run with the fault-injection library
// preloaded: reads of "fails-early" fail with EIO after 4000 bytes, of "fails-late" after
// 20000): the picture is none, or that of the bytes read before the failure; never one of
// damaged bytes. (A block read that stops short with an error fails the whole block.) And
// a card that is slow to give its bytes (the read of "held-clip" after 100000 bytes is held
// at a gate): the deadline ends the reading.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "picture/intra_picture_file.h"
#include "picture/video_picture.h"
#include "support/bytes_read.h"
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

// The deadline passes while a read is held up: that read is the last. Before it, a long
// run of bytes that holds no packet kept the reading going with no look at the deadline.
TEST(PictureReadFault, TheDeadlineEndsTheReading) {
  namespace fs = std::filesystem;
  const std::string gate = CAMDROP_READ_GATE;
  fs::remove(gate);
  fs::remove(gate + ".held");
  test::TempDir dir;
  const std::string path =
      dir.Write("held-clip.mod", std::string(3u << 20, '\x02') +
                                     test::ReadFile(test::FixturePath("copy/video.mod")));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  std::optional<IntraPicture> picture;
  std::optional<std::uint64_t> before, after;
  std::thread reading([&] {
    before = test::BytesReadByThisThread();
    picture = ReadIntraPicture(path, kPictureReadLimit, nullptr, deadline);
    after = test::BytesReadByThisThread();
  });
  for (int i = 0; i < 6000 && !fs::exists(gate + ".held"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool held = fs::exists(gate + ".held");
  std::this_thread::sleep_until(deadline + std::chrono::milliseconds(10));
  std::ofstream{gate};  // opens the gate
  reading.join();
  ASSERT_TRUE(held) << "the read was never held";
  EXPECT_FALSE(picture);
  ASSERT_TRUE(before && after);
  // The bytes before the held read, and the rest of that read's block.
  EXPECT_LE(*after - *before, 100000u + (128u << 10));
}

}  // namespace
}  // namespace camdrop
