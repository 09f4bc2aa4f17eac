/*
 * Checks that a text is cut into the same lines whether ForEachLine takes it whole or LineSplitter
 * takes it in blocks. Both run over one table of cases, through AllAtOnce and InBlocks. Finish
 * gives out a last line that has no end of its own and leaves the splitter ready for another text.
 */
#include "common/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace camdrop {
namespace {

using Lines = std::vector<std::string>;

struct Case {
  const char* note;
  std::string text;
  Lines lines;
};

const Case kCases[] = {
    {"an empty text", "", {}},
    {"one line without its end", "a b", {"a b"}},
    {"one line with LF", "a\n", {"a"}},
    {"one line with CRLF", "a\r\n", {"a"}},
    {"a last line without its end", "a\nb", {"a", "b"}},
    {"CRLF and LF mixed", "a\r\nb\nc\r\n", {"a", "b", "c"}},
    {"empty lines are lines", "\n\r\n\n", {"", "", ""}},
    {"a CR inside a line stays", "a\rb\n", {"a\rb"}},
    {"only the CR before the end goes", "a\r\r\n", {"a\r"}},
    {"a CR at the text's end goes too", "a\nb\r", {"a", "b"}},
    {"a line of a lone CR", "a\n\r", {"a", ""}},
    {"NUL bytes are kept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
};

Lines AllAtOnce(const std::string& text) {
  Lines lines;
  ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

// The cuts must ascend and stay within the text, because cut - from is unsigned. For "a\r\n" a cut
// at 2 feeds "a\r" and then "\n", so the CR has to wait for the next block.
Lines InBlocks(const std::string& text, const std::vector<std::size_t>& cuts) {
  Lines lines;
  const LineCallback take = [&](std::string_view line) { lines.emplace_back(line); };
  LineSplitter splitter;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    splitter.Feed(std::string_view(text).substr(from, cut - from), take);
    from = cut;
  }
  splitter.Feed(std::string_view(text).substr(from), take);
  splitter.Finish(take);
  return lines;
}

TEST(ForEachLine, SplitsAtLineFeedsWithTheirCarriageReturns) {
  for (const Case& c : kCases) EXPECT_EQ(AllAtOnce(c.text), c.lines) << c.note;
}

TEST(LineSplitter, GivesTheSameLinesWhereverTheBlocksEnd) {
  for (const Case& c : kCases) {
    // Cuts at 0 and at the text's size feed an empty block first or last, which must add no line.
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      EXPECT_EQ(InBlocks(c.text, {cut}), c.lines) << c.note << ", cut at " << cut;
    }
    std::vector<std::size_t> everyByte;
    // Texts of one byte or none get no cuts here and go in as one block.
    for (std::size_t cut = 1; cut < c.text.size(); ++cut) everyByte.push_back(cut);
    EXPECT_EQ(InBlocks(c.text, everyByte), c.lines) << c.note << ", one byte at a time";
  }
}

TEST(LineSplitter, StartsAfreshAfterFinish) {
  Lines lines;
  const LineCallback take = [&](std::string_view line) { lines.emplace_back(line); };
  LineSplitter splitter;
  splitter.Feed("a\nhalf", take);
  splitter.Finish(take);
  splitter.Feed("b\n", take);
  splitter.Finish(take);
  EXPECT_EQ(lines, (Lines{"a", "half", "b"}));
}

}  // namespace
}  // namespace camdrop
