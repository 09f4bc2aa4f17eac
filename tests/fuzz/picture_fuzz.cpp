// libFuzzer target: any bytes through the picture search, as a video elementary stream in
// memory and as a file, and through the decoder. A search with a read limit must find what
// the search of the file cut at that limit finds: the reader takes the limit for the end.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_file.h"
#include "picture/intra_picture.h"
#include "picture/intra_picture_file.h"
#include "picture/video_picture.h"

namespace {

// Finding nothing passes. The bounds hold for a search in memory and for one of a file, so both
// results go through here with the size of the whole input.
void RequireWellFormed(const std::optional<camdrop::IntraPicture>& found, std::size_t inputSize) {
  if (!found) return;
  const std::vector<std::uint8_t>& stream = found->stream;
  // The stream is made of pieces of the input plus a 4-byte sequence end code, so it can outgrow
  // the input by 4 bytes at most.
  camdrop::fuzz::Require(stream.size() >= 16 && stream.size() <= inputSize + 4,
                         "a picture's stream of an impossible length");
  camdrop::fuzz::Require(stream[0] == 0 && stream[1] == 0 && stream[2] == 1 && stream[3] == 0xB3,
                         "a picture's stream that does not begin with its sequence header");
  camdrop::fuzz::Require(found->width > 0 && found->width <= camdrop::kMostPictureSide &&
                             found->height > 0 && found->height <= camdrop::kMostPictureSide,
                         "a picture of sizes out of bounds");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace camdrop;
  RequireWellFormed(FindIntraPicture(std::span<const std::uint8_t>(data, size)), size);

  const auto folder = fuzz::WorkFolder("picture-fuzz");
  const std::string path = fuzz::WriteInput(folder / "input.mod", data, size);
  if (path.empty()) return 0;
  // The reads share one far deadline, because a search that runs out of time gives nothing and
  // would then differ from its pair.
  const auto later = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  const std::optional<IntraPicture> found =
      ReadIntraPicture(path, kPictureReadLimit, nullptr, later);
  RequireWellFormed(found, size);

  const std::uint32_t pick = fuzz::InputPick(data, size);
  if (size > 0 && pick % 4 == 0) {
    // The division drops the two bits that chose this branch. The limit stays below the size, so
    // the cut file is shorter than the input: pick 40 with 7 bytes gives 10 % 7 = 3. The test for
    // size > 0 keeps the remainder from dividing by zero.
    const std::size_t limit = pick / 4 % size;
    const std::string cut = fuzz::WriteInput(folder / "cut.mod", data, limit);
    if (!cut.empty()) {
      const auto limited = ReadIntraPicture(path, limit, nullptr, later);
      const auto ofCut = ReadIntraPicture(cut, kPictureReadLimit, nullptr, later);
      fuzz::Require(limited.has_value() == ofCut.has_value() &&
                        (!limited || limited->stream == ofCut->stream),
                    "the read limit does not end the file as a shorter file does");
    }
  }

  if (found) {
    // The pick's lowest bit decides, so inputs that went through the limit comparison, with a pick
    // divisible by 4, decode with false here.
    const bool asWidescreen = (pick & 1) != 0;
    if (const auto picture = VideoPicture(path, asWidescreen, 96, 54, nullptr, later)) {
      fuzz::Require(
          picture->width >= 1 && picture->width <= 96 && picture->height >= 1 &&
              picture->height <= 54 &&
              picture->rgb.size() == static_cast<std::size_t>(picture->width) * picture->height * 3,
          "a picture that does not fit its box");
    }
  }
  return 0;
}
