// The shape a video's picture is shown in: its display aspect, and the size that fits a box.
#pragma once

#include <cstdint>

#include "picture/intra_picture.h"

namespace camdrop {

// Width to height.
struct DisplayAspect {
  std::int64_t width = 1;
  std::int64_t height = 1;
};

// 16:9 when `asWidescreen`; otherwise what the sequence header says: in MPEG-2 4:3, 16:9,
// 2.21:1 or square pixels, in MPEG-1 the shape of its pixels (ISO/IEC 11172-2 table 2-D.2);
// codes that name none are taken for square pixels.
DisplayAspect PictureAspect(const IntraPicture& picture, bool asWidescreen);

struct PictureSize {
  int width = 0;
  int height = 0;
};

// The largest size of that aspect within maxWidth x maxHeight (both above 0), rounded, and
// at least 1 x 1.
PictureSize FitPicture(DisplayAspect aspect, int maxWidth, int maxHeight);

}  // namespace camdrop
