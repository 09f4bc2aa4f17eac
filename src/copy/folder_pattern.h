// The day folders of a job: a strftime-style pattern ("%Y-%m-%d", "%Y/%m") that places each
// copy in a folder below the destination by its recording's local time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/local_time.h"

namespace camdrop {

// The pattern a user who never changed it has: one folder per day.
inline constexpr const char* kDefaultFolderPattern = "%Y-%m-%d";

// Why `pattern` can't name a folder below the destination, in words for the user; nothing
// when it can. Only numeric fields are taken, so that no folder name depends on the
// language of the computer: %Y (year), %y (year in the century), %m (month), %d (day),
// %H (hour), %M (minute), %S (second) and %% (a percent sign). '/' and '\' part folders.
// Refused: an empty pattern, an absolute path, a drive letter or any ':', an empty part
// ("a//b", a trailing separator), a part that is "." or "..", any other specifier.
std::optional<std::string> FolderPatternProblem(std::string_view pattern);

// The folder for `local` below the destination, its parts joined by the platform's
// separator ("2006-09-01", "2006/09"). `pattern` must have no problem.
std::string FolderOfTime(std::string_view pattern, const platform::CalendarTime& local);

}  // namespace camdrop
