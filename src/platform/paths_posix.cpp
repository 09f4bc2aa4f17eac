// Linux paths: "/" between names, absolute from "/".
#include "platform/paths.h"

namespace camdrop::platform {

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string ParentFolder(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return {};
  // A slash at position 0 is kept, so "/a" gives "/" and not an empty string, which means no
  // parent; "/a/b" gives "/a".
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

bool IsDriveQualified(std::string_view path) { return !path.empty() && path.front() == '/'; }

}  // namespace camdrop::platform
