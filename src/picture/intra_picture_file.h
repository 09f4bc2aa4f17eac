// Reads the video of a file for its first complete intra-coded picture: the video streams
// 0xE0 to 0xEF of its program or transport stream (or, with neither, the file taken as
// the video stream itself), each apart from the others, from the first bytes of the file.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "picture/intra_picture.h"

namespace camdrop {

// The picture of the first stream that has one (FindIntraPicture) within the first
// `readLimit` bytes of the file, which are all that is read; nothing beyond them is read,
// and the reading stops once a picture is complete. Nothing when there is none, when the
// file can't be opened, when *cancel becomes non-zero (may be null) or once `deadline`
// has passed: both are looked at between packets and before every read of the file, which
// ends there.
std::optional<IntraPicture> ReadIntraPicture(const std::string& path, std::uint64_t readLimit,
                                             const std::atomic<int>* cancel,
                                             std::chrono::steady_clock::time_point deadline);

}  // namespace camdrop
