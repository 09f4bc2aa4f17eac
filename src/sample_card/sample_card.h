// A small camcorder card for demonstrations, tests and benchmarks: real MPEG-2 clips (one
// 4:3, the others widescreen labelled 4:3) and JPEG stills in the camcorder's folders,
// with fixed time stamps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace camdrop::sample {

struct SampleCardFile {
  std::string path;        // relative to the card's root, '/' between folders
  const char* content;     // the embedded file it is a copy of
  std::uint64_t creation;  // FILETIME, UTC; the modification and access times too
};

// The card's files in the order a scan finds them.
std::vector<SampleCardFile> SampleCardLayout();

// FILETIME of a UTC calendar time.
std::uint64_t FileTimeOf(int year, int month, int day, int hour, int minute, int second);

// Writes the card below `root` (created when missing) and sets the files' times. False,
// with the failure in `error`, when a folder or file can't be written.
bool WriteSampleCard(const std::string& root, std::string& error);

}  // namespace camdrop::sample
