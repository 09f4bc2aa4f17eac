/*
 * Locates the user-dirs file, reads it whole and hands its text to UserDirFromUserDirs; an unknown
 * home folder or a file that won't open ends the lookup with nothing.
 */
#include "platform/xdg_user_dir.h"

#include <fstream>
#include <sstream>

#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/user_dirs.h"

namespace camdrop::platform {

std::optional<std::string> XdgUserDir(const char* name) {
  auto home = ProfileFolder();
  // Needed even when XDG_CONFIG_HOME is set, since the parser gets the home folder as well.
  if (!home) return std::nullopt;
  std::string config = JoinPath(*home, ".config");
  // XDG: a relative XDG_CONFIG_HOME is invalid and is ignored.
  if (auto xdg = GetEnv("XDG_CONFIG_HOME"); xdg && !xdg->empty() && xdg->front() == '/')
    config = *xdg;
  std::ifstream file(JoinPath(config, "user-dirs.dirs"), std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return UserDirFromUserDirs(text.str(), name, *home);
}

}  // namespace camdrop::platform
