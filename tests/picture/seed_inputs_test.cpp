// The fuzz targets' seeds and the fixtures, every one of them, through the picture search
// and (where there is one) the decoder: whatever they hold, a picture or nothing comes
// back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "picture/intra_picture.h"
#include "picture/intra_picture_file.h"
#include "picture/video_picture.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

// Walks the folder and its subfolders in whatever order the file system gives. A missing folder
// throws, which fails the test rather than passing it with no files.
std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  return files;
}

TEST(PictureSearch, RunsOverEveryFuzzSeedAndFixture) {
  const std::filesystem::path program(test::ProgramFolder());
  std::vector<std::string> files = FilesIn(program / "fuzz_seeds");
  const std::vector<std::string> fixtures = FilesIn(program / "fixtures");
  // Guards against a seed folder that is nearly empty, where the loop below would have little to
  // check.
  ASSERT_GT(files.size(), 10u);
  files.insert(files.end(), fixtures.begin(), fixtures.end());
  const auto later = std::chrono::steady_clock::now() + std::chrono::hours(1);
#ifdef CAMDROP_VIDEO_PICTURE
  int pictures = 0;
#endif
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    const std::string bytes = test::ReadFile(path);
    const std::vector<std::uint8_t> video(bytes.begin(), bytes.end());
    // The same file is searched twice, from its bytes in memory and through the file reader with
    // its limit, and both results must keep the same rules.
    for (const std::optional<IntraPicture>& found :
         {FindIntraPicture(video), ReadIntraPicture(path, kPictureReadLimit, nullptr, later)}) {
      if (!found) continue;
      // Asserted first because stream[3] and back() need bytes to read.
      ASSERT_GE(found->stream.size(), 12u);
      EXPECT_EQ(found->stream[3], 0xB3);  // a sequence header first
      // The last byte of a sequence end code, 00 00 01 B7.
      EXPECT_EQ(found->stream.back(), 0xB7);
    }
#ifdef CAMDROP_VIDEO_PICTURE
    for (const bool asWidescreen : {false, true}) {
      if (const std::optional<Picture> picture =
              VideoPicture(path, asWidescreen, 96, 54, nullptr, later)) {
        ++pictures;
        // A fitted picture touches the box on at least one side; the other side may be smaller.
        EXPECT_TRUE(picture->width == 96 || picture->height == 54);
        EXPECT_EQ(picture->rgb.size(),
                  static_cast<std::size_t>(picture->width) * picture->height * 3);
      }
    }
#endif
  }
#ifdef CAMDROP_VIDEO_PICTURE
  // Without this, a decoder that gave nothing for every file would pass.
  EXPECT_GT(pictures, 0);
#endif
}

}  // namespace
}  // namespace camdrop
