/*
 * Scans the user-dirs text line by line for one key; a line that doesn't fit is skipped and leaves
 * an earlier result standing.
 */
#include "platform/user_dirs.h"

#include "common/text_lines.h"

namespace camdrop::platform {

std::optional<std::string> UserDirFromUserDirs(std::string_view text, std::string_view name,
                                               const std::string& home) {
  const std::string key = "XDG_" + std::string(name) + "_DIR=";
  std::optional<std::string> folder;
  ForEachLine(text, [&](std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.substr(0, key.size()) != key) return;
    line.remove_prefix(key.size());
    // The value is quoted: "$HOME/Desktop" or "/absolute/path".
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') return;
    line = line.substr(1, line.size() - 2);
    constexpr std::string_view kHome = "$HOME";
    // `$HOME` must end the value or be followed by a slash: with home /home/u, "$HOME/Videos"
    // gives /home/u/Videos and "$HOME" gives /home/u, while "$HOMEX/Videos" fits neither branch
    // and sets nothing.
    if (line.substr(0, kHome.size()) == kHome &&
        (line.size() == kHome.size() || line[kHome.size()] == '/')) {
      folder = home + std::string(line.substr(kHome.size()));
    } else if (!line.empty() && line.front() == '/') {
      folder = std::string(line);
    }
    // A later line wins, as when the shell sources the file.
  });
  return folder;
}

}  // namespace camdrop::platform
