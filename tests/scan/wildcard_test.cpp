/*
 * Checks MatchesWildcard against a table of patterns and names, then against a very long name for
 * speed.
 */
#include "platform/wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace camdrop::platform {
namespace {

TEST(MatchesWildcard, Table) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"PRG*", "PRG001", true},
      {"PRG*", "prg00a", true},  // letters without regard to case
      {"PRG*", "PRG", true},     // '*' also matches nothing
      {"PRG*", "XPRG001", false},
      {"*JVC*", "100JVCGR", true},
      {"*JVC*", "JVC", true},
      {"*JVC*", "100jvc", true},
      {"*JVC*", "100JV", false},
      {"*.MOD", "MOV001.MOD", true},
      {"*.MOD", "MOV001.mod", true},
      {"*.MOD", "MOV001.MODX", false},
      {"*.MOD", "MOV001MOD", false},
      {"*.MOD", "A.MOD.MOD", true},  // backtracks past the first ".MOD"
      {"*.JPG", ".JPG", true},
      {"?", "", false},
      {"P?C_*", "PIC_0001.JPG", true},
  };
  // EXPECT_EQ doesn't stop the loop, so one run reports each failing row with its pattern and
  // name.
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
  }
}

TEST(MatchesWildcard, LongNamesDoNotBlowUp) {
  const std::string name(100000, 'a');
  // The name has no 'b', so a matcher that tried each placement of the four 'a's would face about
  // 4 * 10^18 of them before giving up.
  EXPECT_FALSE(MatchesWildcard("*a*a*a*a*b", name));
  EXPECT_TRUE(MatchesWildcard("*a*a*a*a*", name));
}

}  // namespace
}  // namespace camdrop::platform
