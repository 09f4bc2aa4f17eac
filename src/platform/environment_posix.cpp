// Linux: the program's path, the environment, the user's folders, terminals.
#include "platform/environment.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/paths.h"
#include "platform/xdg_user_dir.h"

namespace camdrop::platform {

std::string ProgramPath() {
  std::string buffer(PATH_MAX, '\0');
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
  buffer.resize(static_cast<std::size_t>(n));
  return buffer;
}

std::optional<std::string> GetEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool SetEnv(const char* name, const char* value) {
  return (value != nullptr ? setenv(name, value, 1) : unsetenv(name)) == 0;
}

std::optional<std::string> ProfileFolder() { return GetEnv("HOME"); }

std::optional<std::string> DesktopFolder() {
  auto home = ProfileFolder();
  if (!home) return std::nullopt;
  if (auto desktop = XdgUserDir("DESKTOP")) return desktop;
  return JoinPath(*home, "Desktop");
}

std::optional<std::string> SettingsFilePath() {
  std::string folder;
  // XDG: a relative XDG_CONFIG_HOME is invalid and is ignored.
  if (auto xdg = GetEnv("XDG_CONFIG_HOME"); xdg && !xdg->empty() && xdg->front() == '/') {
    folder = *xdg;
  } else if (auto home = ProfileFolder()) {
    folder = JoinPath(*home, ".config");
  } else {
    return std::nullopt;
  }
  std::string path = JoinPath(folder, "Camdrop.ini");
  if (path.size() >= kMaxWorkPath) return std::nullopt;
  return path;
}

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

}  // namespace camdrop::platform
