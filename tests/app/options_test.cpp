/*
 * Pins down the option tables and the two conversions from settings to a copy job. The tables end
 * at a row whose key is null, and the loops walk them by that rule, reaching an Options member
 * through the pointer in the row. The first test fixes the order and kind of the rows, and the
 * next writes through those pointers and reads the members back by name. The rest compare
 * defaults, a tooltip, trimmed destinations and job flags with fixed values.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/paths.h"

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
      {"SubfolderPerDay", OptionType::OptionInteger, 1019, true},
  };
  std::size_t i = 0;
  for (const OptionEntry* row = OptionTable; row->key != nullptr; ++row, ++i) {
    // Stops the test before expected is read past its eight rows if the table has more; the count
    // after the loop catches a table that has fewer.
    ASSERT_LT(i, std::size(expected));
    EXPECT_STREQ(row->key, expected[i].key);
    EXPECT_EQ(row->type, expected[i].type);
    EXPECT_EQ(row->controlId, expected[i].controlId);
    EXPECT_EQ(row->tooltip != nullptr, expected[i].hasTooltip) << row->key;
    // The pointer kind must agree with the declared type: code that picks std::get by type, as the
    // next test does, throws std::bad_variant_access on a mismatch.
    EXPECT_EQ(std::holds_alternative<std::string Options::*>(row->member),
              row->type == OptionType::OptionText);
    EXPECT_EQ(std::holds_alternative<int Options::*>(row->member),
              row->type == OptionType::OptionInteger);
  }
  EXPECT_EQ(i, std::size(expected));
}

// Each row reaches its own member: writing through one row changes no other.
TEST(OptionTable, EachRowHasAMemberOfItsOwn) {
  std::set<std::string> changed;
  Options options;
  // Raised before each write, so the seven integer rows store 101 to 107 in table order and the
  // four setting-only rows go on with 108 to 111. If two rows shared a member, the later number
  // would replace the earlier one.
  int value = 100;
  for (const OptionEntry* row = OptionTable; row->key != nullptr; ++row) {
    if (row->type == OptionType::OptionInteger) {
      options.*std::get<int Options::*>(row->member) = ++value;
    } else {
      options.*std::get<std::string Options::*>(row->member) = row->key;
    }
  }
  for (const SettingOnlyEntry* row = SettingOnlyTable; row->key != nullptr; ++row) {
    options.*row->member = ++value;
  }
  EXPECT_EQ(options.destination, "Destination");
  // Listed in the order of the writes: index 0 must hold 101 and index 10 must hold 111.
  const int expected[] = {options.changeFileExtension,  options.demux,
                          options.demuxKeepOriginal,    options.preserveTime,
                          options.renameVideoUsingTime, options.renameImageUsingTime,
                          options.subfolderPerDay,      options.thumbnails,
                          options.ejectWhenDone,        options.windowWidth,
                          options.windowHeight};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(expected[i], 101 + static_cast<int>(i)) << i;
  }
}

TEST(OptionTable, SettingsWithoutAControl) {
  // Asserting each key ends the test at the null key of a shorter table, before a later index
  // reads past it.
  ASSERT_STREQ(SettingOnlyTable[0].key, "Thumbnails");
  EXPECT_EQ(SettingOnlyTable[0].member, &Options::thumbnails);
  ASSERT_STREQ(SettingOnlyTable[1].key, "EjectWhenDone");
  EXPECT_EQ(SettingOnlyTable[1].member, &Options::ejectWhenDone);
  ASSERT_STREQ(SettingOnlyTable[2].key, "WindowWidth");
  EXPECT_EQ(SettingOnlyTable[2].member, &Options::windowWidth);
  ASSERT_STREQ(SettingOnlyTable[3].key, "WindowHeight");
  EXPECT_EQ(SettingOnlyTable[3].member, &Options::windowHeight);
  EXPECT_EQ(SettingOnlyTable[4].key, nullptr);
}

TEST(OptionTable, InitialValues) {
  const Options options;
  EXPECT_EQ(options.destination, "");
  EXPECT_EQ(options.changeFileExtension, 1);
  EXPECT_EQ(options.demux, 0);
  EXPECT_EQ(options.demuxKeepOriginal, 1);
  EXPECT_EQ(options.preserveTime, 1);
  EXPECT_EQ(options.renameVideoUsingTime, 0);
  EXPECT_EQ(options.renameImageUsingTime, 0);
  EXPECT_EQ(options.thumbnails, 1);
  EXPECT_EQ(options.ejectWhenDone, 0);
}

TEST(OptionTable, TooltipKeepsLineBreaks) {
  // Index 2 is the Demux row, by the order the first test fixes.
  EXPECT_STREQ(OptionTable[2].tooltip,
               "Demultiplexes the video file into elementary stream files.\r\n\r\nExample:\r\n"
               "  MOV001.MOD is split into MOV001.m2v and MOV001.ac3");
}

TEST(Options, NormalDestinationLosesOnlyTrailingSeparators) {
  const std::string sep(1, platform::kPathSeparator);
  struct Case {
    const char* note;
    std::string text;
    std::string normal;
  };
  const Case cases[] = {
      {"none to lose", "videos" + sep + "2006", "videos" + sep + "2006"},
      {"one", "videos" + sep, "videos"},
      {"several", "videos" + sep + sep + sep, "videos"},
      {"inner ones stay", sep + "a" + sep + sep + "b" + sep, sep + "a" + sep + sep + "b"},
      {"blanks stay", "my videos ", "my videos "},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalDestination(c.text), c.normal) << c.note;
}

// Every option reaches the job as a flag that is on for any non-zero value.
TEST(Options, CopyOptionsOfTakesEveryOption) {
  Options options;
  options.destination = "out";
  // Each flag is set against its default, so one that the conversion left out would keep the job's
  // default and fail. The values 2, -1 and 5 show that non-zero counts as on, not just 1.
  options.changeFileExtension = 0;
  options.demux = 2;
  options.demuxKeepOriginal = 0;
  options.preserveTime = 0;
  options.renameVideoUsingTime = -1;
  options.renameImageUsingTime = 5;
  options.ejectWhenDone = 1;
  const CopyOptions job = CopyOptionsOf(options);
  EXPECT_EQ(job.destination, "out");
  EXPECT_FALSE(job.changeFileExtension);
  EXPECT_TRUE(job.demux);
  EXPECT_FALSE(job.demuxKeepOriginal);
  EXPECT_FALSE(job.preserveTime);
  EXPECT_TRUE(job.renameVideoUsingTime);
  EXPECT_TRUE(job.renameImageUsingTime);
  EXPECT_TRUE(job.ejectWhenDone);
  EXPECT_EQ(job.offloadRecord, "");

  // Options and CopyOptions each have defaults of their own; this keeps the two sets equal, so
  // untouched settings give the same job as a plain CopyOptions.
  const CopyOptions initial = CopyOptionsOf(Options{});
  const CopyOptions plain;
  EXPECT_EQ(initial.changeFileExtension, plain.changeFileExtension);
  EXPECT_EQ(initial.demux, plain.demux);
  EXPECT_EQ(initial.demuxKeepOriginal, plain.demuxKeepOriginal);
  EXPECT_EQ(initial.preserveTime, plain.preserveTime);
  EXPECT_EQ(initial.renameVideoUsingTime, plain.renameVideoUsingTime);
  EXPECT_EQ(initial.renameImageUsingTime, plain.renameImageUsingTime);
  EXPECT_EQ(initial.ejectWhenDone, plain.ejectWhenDone);
}

}  // namespace
}  // namespace camdrop
