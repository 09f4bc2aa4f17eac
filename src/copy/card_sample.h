// What tells a card file from another of the same name, length and time (a card formatted
// and filled again, a camcorder whose clock was reset) without reading it whole: a digest
// of its first and last 64 KiB.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/content_hash.h"

namespace camdrop {

// Bytes taken from each end of a file; a file of up to twice this is taken whole.
inline constexpr std::uint64_t kCardSampleSpan = 64 * 1024;

// XXH3-128 of the file's length, its first kCardSampleSpan bytes and its last ones (the
// whole file when it is shorter than two spans), reading nothing else. Nothing when it
// can't be read or is not `length` bytes long.
std::optional<ContentDigest> CardSampleDigest(const std::string& path, std::uint64_t length);

}  // namespace camdrop
