// Finds the first complete intra-coded picture of an MPEG-1 or MPEG-2 video elementary
// stream (ISO/IEC 11172-2, ISO/IEC 13818-2) in memory, with the sequence header before it:
// the bytes a decoder needs to make that one picture, and the header's sizes and aspect.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace camdrop {

// Sizes beyond this are taken for damage: a camcorder's video is at most 1920 x 1088, and
// a decoder's frames stay a few tens of MiB.
inline constexpr int kMostPictureSide = 4096;

struct IntraPicture {
  // The sequence header with its extensions, the group of pictures header right before
  // the picture if there is one, the picture (both fields of a frame coded as two), and a
  // sequence end code.
  std::vector<std::uint8_t> stream;
  int width = 0;       // coded horizontal size
  int height = 0;      // coded vertical size
  int aspectCode = 0;  // aspect_ratio_information (MPEG-2) or pel_aspect_ratio (MPEG-1)
  bool mpeg1 = false;  // the sequence header is not followed by a sequence extension
};

// The first intra-coded picture after a sequence header (so one cut off at the start of
// the data is passed over) that is complete: followed, within `video`, by the start code
// of the next picture, sequence header, group of pictures or sequence end. Nothing when
// `video` holds none.
std::optional<IntraPicture> FindIntraPicture(std::span<const std::uint8_t> video);

}  // namespace camdrop
