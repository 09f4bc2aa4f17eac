// Win32 folder listings (FindFirstFileW).
#include "platform/folder_search.h"

#include <windows.h>

#include "platform/paths.h"
#include "platform/wide_text_win32.h"
#include "platform/wildcard.h"

namespace camdrop::platform {
namespace {

std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern,
                                    bool regularOnly) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data;
  // The system does the first matching, since the pattern is the last part of the search path.
  HANDLE search = FindFirstFileW(WidePath(JoinPath(folder, pattern)).c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // The attributes come with each entry, so no further call is needed. In this do-while loop,
    // continue still runs FindNextFileW, so a skipped folder does not stall the search.
    if (regularOnly &&
        (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
      continue;
    }
    std::string name = Utf8Text(data.cFileName);
    // The search also matches 8.3 short names ("*.MOD" finds "CLIP.MODX"): keep the names
    // that match themselves.
    if (name != "." && name != ".." && MatchesWildcard(pattern, name)) names.push_back(name);
  } while (FindNextFileW(search, &data));
  // A search handle is closed with FindClose, not CloseHandle.
  FindClose(search);
  return names;
}

}  // namespace

std::vector<std::string> FindMatches(const std::string& folder, const std::string& pattern) {
  return ListFolder(folder, pattern, false);
}

std::vector<std::string> FindRegularFiles(const std::string& folder, const std::string& pattern) {
  return ListFolder(folder, pattern, true);
}

bool CanReadFolder(const std::string& path) {
  WIN32_FIND_DATAW data;
  // The "*" asks for the folder's contents; the bare path would only look up the folder's own
  // entry in its parent.
  HANDLE search = FindFirstFileW(WidePath(JoinPath(path, "*")).c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

}  // namespace camdrop::platform
