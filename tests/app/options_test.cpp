/*
 * Pins the option table and the start values of the globals behind it. The table is walked as
 * other code would walk it, up to a row whose key is null, and each row is compared with a
 * hand-written copy. The other tests then check the values set by ResetOptions and the text of one
 * tooltip.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <set>

namespace camdrop {
namespace {

TEST(OptionTable, RowsInSettingsOrderEndWithSentinel) {
  struct Row {
    const char* key;
    OptionType type;
    int controlId;
    bool hasTooltip;
  };
  const Row expected[] = {
      {"Destination", OptionType::OptionText, 1000, false},
      {"ChangeFileExtension", OptionType::OptionInteger, 1007, true},
      {"Demux", OptionType::OptionInteger, 1014, true},
      {"DemuxKeepOriginal", OptionType::OptionInteger, 1015, true},
      {"PreserveTime", OptionType::OptionInteger, 1016, true},
      {"RenameVideoUsingTime", OptionType::OptionInteger, 1018, true},  // video box
      {"RenameImageUsingTime", OptionType::OptionInteger, 1017, true},  // image box
  };
  std::size_t i = 0;
  for (const OptionEntry* row = OptionTable; row->key != nullptr; ++row, ++i) {
    // Stops before `expected` is read past its end if the table grows; the count after the loop
    // catches a table that became shorter.
    ASSERT_LT(i, std::size(expected));
    EXPECT_STREQ(row->key, expected[i].key);
    EXPECT_EQ(row->type, expected[i].type);
    EXPECT_EQ(row->controlId, expected[i].controlId);
    EXPECT_EQ(row->tooltip != nullptr, expected[i].hasTooltip) << row->key;
    // The variant must hold a string pointer for text rows and something else for integer rows.
    EXPECT_EQ(std::holds_alternative<std::string*>(row->variable),
              row->type == OptionType::OptionText);
  }
  EXPECT_EQ(i, std::size(expected));
}

TEST(OptionTable, InitialValues) {
  // Start from values other than the defaults, so the reset has something to undo.
  Destination = "x";
  Demux = 5;
  ResetOptions();
  EXPECT_EQ(Destination, "");
  EXPECT_EQ(ChangeFileExtension, 1);
  EXPECT_EQ(Demux, 0);
  EXPECT_EQ(DemuxKeepOriginal, 1);
  EXPECT_EQ(PreserveTime, 1);
  EXPECT_EQ(RenameVideoUsingTime, 0);
  EXPECT_EQ(RenameImageUsingTime, 0);
}

TEST(OptionTable, TooltipKeepsLineBreaks) {
  // Index 2 is the Demux row in the order checked above.
  EXPECT_STREQ(OptionTable[2].tooltip,
               "Demultiplexes the video file into elementary stream files.\r\n\r\nExample:\r\n"
               "  MOV001.MOD is split into MOV001.m2v and MOV001.ac3");
}

}  // namespace
}  // namespace camdrop
