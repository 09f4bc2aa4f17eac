/*
 * Declares the call that makes one RGB picture of a video, or nothing on failure.
 */
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
namespace camdrop {
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};  // RGB24, no row padding
// 4 MiB from the file's start: a picture not complete by then is not found.
inline constexpr std::uint64_t kPictureReadLimit = 4u << 20;
std::optional<Picture> VideoPicture(const std::string& path, bool asWidescreen, int maxWidth,
                                    int maxHeight, const std::atomic<int>* cancel,
                                    std::chrono::steady_clock::time_point deadline);
}  // namespace camdrop
