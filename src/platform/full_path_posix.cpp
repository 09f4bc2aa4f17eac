/*
 * Makes a relative path absolute by text alone: leading "./" parts are dropped, ".." parts stay as
 * they are, and the rest is joined to getcwd's folder.
 */
#include "platform/full_path.h"

#include <unistd.h>

#include <vector>

#include "platform/paths.h"

namespace camdrop::platform {

std::string FullPath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  std::vector<char> buffer(kMaxWorkPath);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return path;
  std::string relative = path;
  while (relative.rfind("./", 0) == 0) relative.erase(0, 2);
  if (relative == ".") return buffer.data();
  return JoinPath(buffer.data(), relative);
}

}  // namespace camdrop::platform
