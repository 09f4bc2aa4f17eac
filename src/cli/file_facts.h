// What the command line reports about a file: its length and its creation time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace camdrop::cli {

// The file's length in bytes, or nothing when it can't be opened.
std::optional<std::uint64_t> FileLength(const std::string& path);

// A FILETIME (100 ns units since 1601-01-01 UTC) as ISO 8601 UTC: "2006-09-01T10:00:00Z".
std::string IsoUtcTime(std::uint64_t fileTime);

}  // namespace camdrop::cli
