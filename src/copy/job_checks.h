// What the copy job looks at before it asks or writes anything: something to copy, a
// destination folder that exists and is not on a card, and room there for everything the
// job will write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "scan/file_catalogue.h"

namespace camdrop {

// A box that says why the job does not run.
struct Refusal {
  std::string caption;
  std::string text;
};

// Nothing when the job may run. Reads the options Destination and Demux. The destination
// folder is only looked at, never created; it must not be one of the catalogue's card
// roots or lie below one (on Windows, where a card is a drive, anywhere on that drive).
std::optional<Refusal> CheckBeforeJob(const FileCatalogue& catalogue);

// The bytes the job will write: every file's size, and again each video's with Demux on
// (its stream files take about as much as the video itself).
std::uint64_t BytesTheJobWrites(const FileCatalogue& catalogue);

// A size for people: "512 bytes", "3.4 KB", "1.2 GB" (units of 1,024).
std::string ReadableSize(std::uint64_t bytes);

}  // namespace camdrop
