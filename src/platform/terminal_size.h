// The width of the terminal that a stream is shown on, for output that must fit one row.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>

namespace camdrop::platform {

// The columns of the terminal or console behind `stream`: the window size (TIOCGWINSZ),
// or on Windows the width of the console's screen buffer, where a longer line wraps.
// Nothing when the stream is no terminal or the size is not known.
std::optional<std::size_t> TerminalColumns(std::FILE* stream);

}  // namespace camdrop::platform
