#include "copy/unique_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace camdrop {
namespace {

struct Case {
  const char* note;
  std::vector<std::string> names;
  std::vector<std::string> expected;
};

TEST(MakeDestinationNamesUnique, NumbersOnlyTheLaterOfCollidingNames) {
  const Case cases[] = {
      {"no collision: untouched", {"MOV001001.MPG", "PIC_100_001.JPG"},
       {"MOV001001.MPG", "PIC_100_001.JPG"}},
      {"two camcorders", {"MOV001001.MPG", "MOV001001.MPG", "MOV001001.MPG"},
       {"MOV001001.MPG", "MOV001001_2.MPG", "MOV001001_3.MPG"}},
      {"stills in one second", {"PIC_20060901_120000.JPG", "PIC_20060901_120000.JPG"},
       {"PIC_20060901_120000.JPG", "PIC_20060901_120000_2.JPG"}},
      {"a number never takes a later entry's own name", {"A.MPG", "A.MPG", "A_2.MPG"},
       {"A.MPG", "A_3.MPG", "A_2.MPG"}},
      {"letter case does not tell copies apart", {"A.MPG", "a.mpg"}, {"A.MPG", "a_2.mpg"}},
      {"no extension", {"NAME", "NAME"}, {"NAME", "NAME_2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    FileCatalogue catalogue;
    for (const auto& name : c.names) {
      FileEntry entry;
      entry.destFolder = "dest";
      entry.destName = name;
      catalogue.entries.push_back(entry);
    }
    MakeDestinationNamesUnique(catalogue);
    std::vector<std::string> names;
    for (const auto& entry : catalogue.entries) names.push_back(entry.destName);
    EXPECT_EQ(names, c.expected);
  }
}

}  // namespace
}  // namespace camdrop
