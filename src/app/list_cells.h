// The Date and Size cells of the file list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "scan/file_catalogue.h"

namespace camdrop {

// The list's columns, left to right.
inline constexpr int kNameColumn = 0;
inline constexpr int kTypeColumn = 1;
inline constexpr int kStatusColumn = 2;
inline constexpr int kDateColumn = 3;
inline constexpr int kSizeColumn = 4;

// A recording's time as "YYYY-MM-DD HH:MM:SS" in local time, read as a name by time reads
// it (the file's creation time); empty when the time can't be read.
std::string DateText(const FileEntry& entry);

// A length as "N bytes", "N KB" (below 1 MB) or "N.N MB" (1024-based, rounded down).
std::string SizeText(std::uint64_t bytes);
// The file's length as SizeText gives it; empty when it can't be read.
std::string SizeText(const FileEntry& entry);

}  // namespace camdrop
