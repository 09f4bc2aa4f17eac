/*
 * Asks the terminal driver for the column count; a reported width of 0 is treated as unknown.
 */
#include "platform/terminal_size.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace camdrop::platform {

std::optional<std::size_t> TerminalColumns(std::FILE* stream) {
  winsize size{};
  if (stream == nullptr || ioctl(fileno(stream), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return size.ws_col;
}

}  // namespace camdrop::platform
