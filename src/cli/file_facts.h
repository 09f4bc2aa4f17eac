// What the command line reports about a file: its creation time (its length is
// platform::FileLength).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace camdrop::cli {

// A FILETIME (100 ns units since 1601-01-01 UTC) as ISO 8601 UTC: "2006-09-01T10:00:00Z".
std::string IsoUtcTime(std::uint64_t fileTime);

}  // namespace camdrop::cli
