// Folder patterns: which stay inside the destination, and the folders they give.
#include "copy/folder_pattern.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/paths.h"

namespace camdrop {
namespace {

// FolderPatternProblem answers with nothing for a pattern that is taken and with a text for one
// that is refused, so the rows only record which of the two is expected. Both slash directions
// count as separators on every system, so a leading backslash is refused just like a leading
// slash.
TEST(FolderPattern, OnlyNumericFieldsInsideTheDestinationAreTaken) {
  struct Case {
    const char* pattern;
    bool taken;
  };
  const Case cases[] = {
      {"%Y-%m-%d", true},
      {"%Y/%m", true},
      {"%Y\\%m\\%d", true},
      {"%y%m%d_%H%M%S", true},
      {"Camcorder %Y", true},
      {"100%%", true},
      {"..", false},
      {"../%Y", false},
      {"%Y/../../x", false},
      {"%Y/./%m", false},
      {".", false},
      {"/%Y", false},
      {"\\%Y", false},
      {"C:%Y", false},
      {"C:\\%Y", false},
      {"%Y//%m", false},
      {"%Y/", false},
      {"", false},
      {"%B", false},  // a month's name: depends on the language
      {"%a %d", false},
      {"%c", false},
      {"%Y-%", false},  // a lone '%' at the end
      {"%Y?", false},
      {"%Y*", false},
      {"a\nb", false},
      {"%Y-%m-%d-%H-%M-%S/%Y-%m-%d-%H-%M-%S/%Y-%m-%d-%H-%M-%S/%Y-%m-%d-%H-%M-%S/%Y-%m-%d-%H-%M-%S/"
       "%Y-%m-%d/%Y-%m-%d",
       false},  // longer than 100 characters
  };
  for (const Case& c : cases) {
    const std::optional<std::string> problem = FolderPatternProblem(c.pattern);
    EXPECT_EQ(!problem.has_value(), c.taken) << "'" << c.pattern << "'";
    if (problem) {
      // A refusal with an empty text would still pass the check above, so the text is looked at
      // too.
      EXPECT_FALSE(problem->empty()) << c.pattern;
    }
  }
}

TEST(FolderPattern, TheRefusalSaysWhy) {
  // The whole sentence is compared, with the pattern quoted back as given, so a change of wording
  // has to be made here too.
  EXPECT_EQ(FolderPatternProblem("../%Y"),
            "The folder pattern \"../%Y\" holds \"..\": it must stay inside the destination.");
  EXPECT_EQ(FolderPatternProblem("/srv/%Y"),
            "The folder pattern \"/srv/%Y\" is an absolute path: it must name a folder inside "
            "the destination.");
}

TEST(FolderPattern, GivesTheFolderOfALocalTime) {
  const std::string sep(1, platform::kPathSeparator);
  // Month, day, hour, minute and second are all below ten, so a lost leading zero shows:
  // "%y%m%d_%H%M%S" must give 060901_070503, not 691_753.
  const platform::CalendarTime time{2006, 9, 1, 7, 5, 3};
  struct Case {
    const char* pattern;
    std::string folder;
  };
  // Either slash comes out as the platform's own separator.
  const Case cases[] = {
      {"%Y-%m-%d", "2006-09-01"},
      {"%Y/%m", "2006" + sep + "09"},
      {"%Y\\%m\\%d", "2006" + sep + "09" + sep + "01"},
      {"%y%m%d_%H%M%S", "060901_070503"},
      {"Camcorder %Y", "Camcorder 2006"},
      {"100%%", "100%"},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderOfTime(c.pattern, time), c.folder) << c.pattern;
  EXPECT_EQ(FolderOfTime("%Y-%m-%d", {2007, 12, 31, 23, 59, 59}), "2007-12-31");
}

}  // namespace
}  // namespace camdrop
