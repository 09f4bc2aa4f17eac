#include "platform/terminal_size.h"

#include <io.h>
#include <windows.h>

namespace camdrop::platform {

std::optional<std::size_t> TerminalColumns(std::FILE* stream) {
  if (stream == nullptr) return std::nullopt;
  intptr_t handle = _get_osfhandle(_fileno(stream));
  if (handle == -1) return std::nullopt;
  CONSOLE_SCREEN_BUFFER_INFO info;
  // The buffer's width, not the window's: a line longer than the buffer wraps, and a
  // wrapped line can't be redrawn in place.
  if (!GetConsoleScreenBufferInfo(reinterpret_cast<HANDLE>(handle), &info) || info.dwSize.X <= 0) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(info.dwSize.X);
}

}  // namespace camdrop::platform
