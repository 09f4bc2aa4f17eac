/*
 * Turns a sequence header's sizes and aspect code into a display ratio, then fits that ratio into
 * a box. The ratio is left unreduced, since FitPicture uses only its proportion. Nothing is kept
 * between calls.
 */
#include "picture/picture_size.h"

#include <algorithm>
#include <array>

#include "mpeg/start_codes.h"

namespace camdrop {

using namespace mpeg;

namespace {

// MPEG-1 pel_aspect_ratio: a pixel's height over its width, times 10000, by code (0 and 15
// are forbidden and reserved).
constexpr std::array<std::int64_t, 16> kPelHeightOverWidth = {
    0, 10000, 6735, 7031, 7615, 8055, 8437, 8935, 9157, 9815, 10255, 10695, 10950, 11575, 12015, 0};

}  // namespace

DisplayAspect PictureAspect(const IntraPicture& picture, bool asWidescreen) {
  if (asWidescreen) return {16, 9};
  const DisplayAspect square{picture.width > 0 ? picture.width : 1,
                             picture.height > 0 ? picture.height : 1};
  const auto code = static_cast<std::size_t>(picture.aspectCode & 0x0F);
  if (picture.mpeg1) {
    const std::int64_t pel = kPelHeightOverWidth[code];
    if (pel == 0) return square;
    // Multiplying both sides avoids fractions: 352 x 288 with code 8 gives 3520000 : 2637216,
    // about 1.335.
    return {square.width * 10000, square.height * pel};
  }
  switch (code) {
    case kAspect4By3: return {4, 3};
    case kAspect16By9: return {16, 9};
    case kAspect221By100: return {221, 100};
    default: return square;
  }
}

PictureSize FitPicture(DisplayAspect aspect, int maxWidth, int maxHeight) {
  const bool shaped = aspect.width > 0 && aspect.height > 0;
  const std::int64_t w = shaped ? aspect.width : 1;
  const std::int64_t h = shaped ? aspect.height : 1;
  PictureSize size{maxWidth, maxHeight};
  // Cross-multiplied in 64 bits, so the ratios compare exactly, without division.
  if (std::int64_t{maxWidth} * h > std::int64_t{maxHeight} * w) {
    // Narrower than the box: as high as it.
    size.width = static_cast<int>((2 * std::int64_t{maxHeight} * w + h) / (2 * h));
  } else {
    // Adding half the divisor rounds to nearest: 4:3 at width 101 gives (606 + 4) / 8 = 76.
    size.height = static_cast<int>((2 * std::int64_t{maxWidth} * h + w) / (2 * w));
  }
  // A very long, thin shape can round to 0, which becomes 1 here.
  size.width = std::clamp(size.width, 1, maxWidth);
  size.height = std::clamp(size.height, 1, maxHeight);
  return size;
}

}  // namespace camdrop
