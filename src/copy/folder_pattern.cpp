/*
 * Checks a folder pattern and expands it for one local time. Both steps cut the pattern with the
 * same helper, so the parts that were checked are the parts later expanded. The expansion checks
 * nothing itself and relies on the pattern having passed first.
 */
#include "copy/folder_pattern.h"

#include <ctime>
#include <vector>

#include <fmt/format.h>

#include "platform/paths.h"

namespace camdrop {
namespace {

constexpr std::string_view kNumericFields = "YymdHMS%";
// Each field gives at most a few digits more than it takes: the folder stays far below the
// path limits.
constexpr std::size_t kLongestPattern = 100;
// Characters that Windows does not take in a file name.
constexpr std::string_view kNotInNames = "<>\"|?*";

bool IsPatternSeparator(char c) { return c == '/' || c == '\\'; }

// Empty parts are kept, and the loop runs one step past the end to push the last one: "a//b" gives
// "a", "" and "b", and "%Y/" gives "%Y" and "".
std::vector<std::string_view> Parts(std::string_view pattern) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= pattern.size(); ++i) {
    if (i == pattern.size() || IsPatternSeparator(pattern[i])) {
      parts.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

std::optional<std::string> FolderPatternProblem(std::string_view pattern) {
  const std::string quoted = fmt::format("The folder pattern \"{}\"", pattern);
  if (pattern.empty()) return "The folder pattern is empty.";
  if (pattern.size() > kLongestPattern) {
    return fmt::format("The folder pattern is longer than {} characters.", kLongestPattern);
  }
  if (IsPatternSeparator(pattern.front())) {
    return quoted + " is an absolute path: it must name a folder inside the destination.";
  }
  if (pattern.find(':') != std::string_view::npos) {
    return quoted + " holds a ':' (a drive letter): it must name a folder inside the destination.";
  }
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(pattern[i]);
    if (c < 0x20 || kNotInNames.find(pattern[i]) != std::string_view::npos) {
      return quoted + " holds a character that a folder name can't have.";
    }
    if (c != '%') continue;
    if (i + 1 == pattern.size() || kNumericFields.find(pattern[i + 1]) == std::string_view::npos) {
      return quoted + " holds a field other than %Y, %y, %m, %d, %H, %M, %S and %%.";
    }
    // Steps over the field's letter, so that in "%%Y" the second percent sign does not start a
    // field and the Y stays plain text.
    ++i;
  }
  for (std::string_view part : Parts(pattern)) {
    if (part.empty()) return quoted + " has an empty folder name in it.";
    if (part == "." || part == "..") {
      return quoted + " holds \"" + std::string(part) + "\": it must stay inside the destination.";
    }
  }
  return std::nullopt;
}

std::string FolderOfTime(std::string_view pattern, const platform::CalendarTime& local) {
  std::tm tm{};
  // tm counts years from 1900 and months from 0: September 2006 becomes 106 and 8.
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  std::string folder;
  for (std::string_view part : Parts(pattern)) {
    // Numeric fields only: strftime gives the same digits under every locale.
    char buffer[512];
    const std::string format(part);
    // strftime returns 0 when the result does not fit. A checked pattern has at most 100
    // characters, so even 50 times %Y gives 200 characters for a four-digit year, well within the
    // buffer.
    const std::size_t n = std::strftime(buffer, sizeof buffer, format.c_str(), &tm);
    if (!folder.empty()) folder += platform::kPathSeparator;
    folder.append(buffer, n);
  }
  return folder;
}

}  // namespace camdrop
