#include "platform/user_dirs.h"

namespace camdrop::platform {

std::optional<std::string> UserDirFromUserDirs(std::string_view text, std::string_view name,
                                               const std::string& home) {
  const std::string key = "XDG_" + std::string(name) + "_DIR=";
  std::optional<std::string> folder;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.substr(0, key.size()) != key) continue;
    line.remove_prefix(key.size());
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The value is quoted: "$HOME/Desktop" or "/absolute/path".
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') continue;
    line = line.substr(1, line.size() - 2);
    constexpr std::string_view kHome = "$HOME";
    if (line.substr(0, kHome.size()) == kHome &&
        (line.size() == kHome.size() || line[kHome.size()] == '/')) {
      folder = home + std::string(line.substr(kHome.size()));
    } else if (!line.empty() && line.front() == '/') {
      folder = std::string(line);
    }
    // A later line wins, as when the shell sources the file.
  }
  return folder;
}

}  // namespace camdrop::platform
