// Stands in for the video decoder until it is built: a grey picture at the display aspect
// the copy will have, and none for a file too short to hold a picture.
#include <algorithm>

#include "picture/video_picture.h"
#include "platform/files.h"

namespace camdrop {

std::optional<Picture> VideoPicture(const std::string& path, bool asWidescreen, int maxWidth,
                                    int maxHeight, const std::atomic<int>* cancel,
                                    std::chrono::steady_clock::time_point deadline) {
  if (cancel != nullptr && cancel->load() != 0) return std::nullopt;
  if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
  const auto length = platform::FileLength(path);
  if (!length || *length < 4096 || maxWidth <= 0 || maxHeight <= 0) return std::nullopt;
  const int across = asWidescreen ? 16 : 4;
  const int down = asWidescreen ? 9 : 3;
  Picture picture;
  picture.width = std::min(maxWidth, maxHeight * across / down);
  picture.height = std::min(maxHeight, picture.width * down / across);
  picture.rgb.assign(static_cast<std::size_t>(picture.width) * picture.height * 3, 0x80);
  return picture;
}

}  // namespace camdrop
