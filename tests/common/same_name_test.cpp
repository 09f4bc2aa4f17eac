/*
 * Checks the rule by which two file names count as one: the letters A to Z match in either case,
 * and other bytes match only themselves. SameName, NameKey and NameStartsWith are held to that one
 * rule. The first table therefore tests the comparison in both directions and through the keys.
 */
#include "common/same_name.h"

#include <gtest/gtest.h>

#include <string>

namespace camdrop {
namespace {

TEST(SameName, LettersAToZAreOneWhateverTheirCase) {
  struct Case {
    const char* note;
    std::string a, b;
    bool same;
  };
  // '@' and '`' are 0x20 apart, as are '[' and '{', just like 'A' and 'a': folding by that bit
  // alone would join them. The NUL case gives its length, since a plain literal would end at the
  // NUL.
  const Case cases[] = {
      {"the same bytes", "MOV001.MOD", "MOV001.MOD", true},
      {"lower and upper case", "mov00a.mod", "MOV00A.MOD", true},
      {"mixed case", "Pic_0001.jpg", "pIC_0001.JPG", true},
      {"one more character", "MOV001.MOD", "MOV001.MODX", false},
      {"another letter", "MOV001.MOD", "MOV001.MOE", false},
      {"the bytes beside the letters are not letters", "A@[", "a`{", false},
      {"UTF-8 letters keep their case", "\xC3\x89T\xC3\x89.JPG", "\xC3\xA9t\xC3\xA9.jpg", false},
      {"UTF-8 bytes as they are", "\xC3\x89T\xC3\x89.JPG", "\xC3\x89t\xC3\x89.jpg", true},
      {"empty names", "", "", true},
      {"NUL is a byte like others", std::string("A\0B", 3), std::string("a\0b", 3), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameName(c.a, c.b), c.same) << c.note;
    EXPECT_EQ(SameName(c.b, c.a), c.same) << c.note << ", turned round";
    EXPECT_EQ(NameKey(c.a) == NameKey(c.b), c.same) << c.note << ", as keys";
    EXPECT_TRUE(SameName(NameKey(c.a), c.a)) << c.note << ": a key names the same file";
  }
}

TEST(NameStartsWith, TakesTheRuleOfSameName) {
  struct Case {
    const char* note;
    std::string name, start;
    bool starts;
  };
  const Case cases[] = {
      {"a prefix in another case", "prg001", "PRG", true},
      {"the whole name", "MOV.MOD", "mov.mod", true},
      {"nothing", "MOV", "", true},
      {"longer than the name", "PR", "PRG", false},
      {"another prefix", "PIC_001", "PRG", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NameStartsWith(c.name, c.start), c.starts) << c.note;
}

}  // namespace
}  // namespace camdrop
