// The sample that tells a card file from another of its name, length and time: any byte of
// its first or last 64 KiB changes it, and so does its length.
#include "copy/card_sample.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace camdrop {
namespace {

TEST(CardSample, EveryByteOfEitherEndCounts) {
  struct Case {
    const char* note;
    std::size_t length;
    std::size_t changed;  // the byte that differs
    bool told;            // the two files' digests differ
  };
  constexpr std::size_t kSpan = kCardSampleSpan;
  const Case cases[] = {
      {"a still, taken whole: its first byte", 4622, 0, true},
      {"a still, taken whole: its last byte", 4622, 4621, true},
      {"between the spans: the first span's last byte", 2 * kSpan + 5, kSpan - 1, true},
      {"the last span's first byte", 2 * kSpan + 5, kSpan + 5, true},
      {"a byte in neither span", 3 * kSpan, kSpan + 7, false},
      {"two spans exactly: the middle", 2 * kSpan, kSpan, true},
  };
  test::TempDir temp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    std::string bytes = test::PatternedBytes(c.length);
    const std::string one = temp.Write("one", bytes);
    bytes[c.changed] = static_cast<char>(bytes[c.changed] ^ 0x5A);
    const std::string other = temp.Write("other", bytes);
    const auto a = CardSampleDigest(one, c.length);
    const auto b = CardSampleDigest(other, c.length);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a != *b, c.told);
  }
}

TEST(CardSample, AFileOfAnotherLengthHasNone) {
  test::TempDir temp;
  const std::string file = temp.Write("file", test::PatternedBytes(1000));
  EXPECT_TRUE(CardSampleDigest(file, 1000));
  EXPECT_FALSE(CardSampleDigest(file, 999));
  EXPECT_FALSE(CardSampleDigest(file, 1001));
  EXPECT_FALSE(CardSampleDigest(temp.Path("missing"), 0));
  // The length counts: an empty file and one cut to nothing are told apart from longer ones.
  const std::string empty = temp.Write("empty", "");
  EXPECT_TRUE(CardSampleDigest(empty, 0));
  EXPECT_NE(*CardSampleDigest(empty, 0), *CardSampleDigest(file, 1000));
}

}  // namespace
}  // namespace camdrop
