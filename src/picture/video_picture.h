// src/picture/video_picture.h
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
namespace camdrop {
// 8-bit RGB, rows top to bottom, no padding: width * height * 3 bytes.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};
// Video files are read at most this far for their picture.
inline constexpr std::uint64_t kPictureReadLimit = 4u << 20;
// The first complete intra-coded picture of the video file at `path` (after any cut-off
// start), decoded and scaled to fit within maxWidth x maxHeight at the display aspect the
// copy will have: 16:9 when `asWidescreen` (a 4:3-labelled widescreen clip that the copy
// repairs), otherwise the aspect its sequence header says. Nothing when the file holds no
// such picture within kPictureReadLimit, on damaged input, when *cancel becomes non-zero
// (may be null), or once `deadline` has passed.
std::optional<Picture> VideoPicture(const std::string& path, bool asWidescreen, int maxWidth,
                                    int maxHeight, const std::atomic<int>* cancel,
                                    std::chrono::steady_clock::time_point deadline);
}  // namespace camdrop
