// Camdrop.ini: the options kept between runs, one "key value" line per option.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "app/options.h"

namespace camdrop {

// The settings file is read in pieces of at most this many characters: a longer line counts
// as several. 2047, or more where a Destination line of kMaxDestination characters (key,
// space, value, CR LF) needs it.
inline constexpr std::size_t kSettingsLinePiece =
    std::max<std::size_t>(2047, sizeof "Destination " - 1 + kMaxDestination + 2);

// Reads the settings file into `options`; a member the file does not name keeps its value,
// and the destination comes in its normal form (NormalDestination). False when there is no
// settings path, or it names no regular file (a FIFO, a folder, a device), or the file can't
// be opened; then no member has changed.
bool LoadSettings(Options& options);
bool LoadSettingsFrom(const std::string& path, Options& options);

// Writes the seven option lines, then a line for each setting without a control that
// differs from its default. The file is replaced whole or not at all: the lines go to
// a temporary file beside it, which is renamed over the old one once it is complete. When
// the path is a symbolic link, the file it leads to is replaced and the link stays.
bool SaveSettings(const Options& options);
bool SaveSettingsTo(const std::string& path, const Options& options);

}  // namespace camdrop
