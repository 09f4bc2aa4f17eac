/*
 * Checks the text of the date and size cells. Sizes are tested from plain numbers at the edges of
 * each unit, then both cells are read from a real file with a known time and compared with the
 * name that renaming by time gives it.
 */
#include "app/list_cells.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "copy/destination_names.h"
#include "platform/file_times.h"
#include "support/file_time_of.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

TEST(SizeText, CountsBytesThenKilobytesThenTenthsOfMegabytes) {
  struct Case {
    std::uint64_t bytes;
    const char* text;
  };
  // Values are cut, not rounded: 1048575 / 1024 is 1023.99, shown as 1023 KB. The last case, 5 *
  // 2^32 bytes, needs more than 32 bits.
  const Case cases[] = {
      {0, "0 bytes"},
      {1023, "1023 bytes"},
      {1024, "1 KB"},
      {1024 * 1024 - 1, "1023 KB"},
      {1024 * 1024, "1.0 MB"},
      {1024 * 1024 * 3 / 2, "1.5 MB"},
      {1024 * 1024 * 2 - 1, "1.9 MB"},  // never rounded up to a size it does not reach
      {std::uint64_t{5} << 32, "20480.0 MB"},
  };
  for (const Case& c : cases) EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
}

TEST(ListCells, DateAndSizeComeFromTheCardFileAsTheTimeNameReadsIt) {
  test::TempDir temp;
  FileEntry entry;
  entry.sourcePath = temp.Write("card/DCIM/100JVC/PIC_0001.JPG", std::string(2048, 'j'));
  entry.folderName = "100JVC";
  entry.fileName = "PIC_0001.JPG";
  entry.isImage = true;
  const std::uint64_t time = test::FileTimeOf(2006, 9, 1, 12, 0, 0);
  ASSERT_TRUE(platform::WriteTimes(entry.sourcePath, {time, time, time}));

  FileCatalogue catalogue;
  catalogue.entries = {entry};
  CopyOptions byTime;
  byTime.renameImageUsingTime = true;
  AssignDestinationNames(catalogue, byTime);
  // PIC_YYYYMMDD_HHMMSS.JPG in the same local time as the cell.
  const std::string& name = catalogue.entries[0].destName;
  // The length is asserted first, since the substr calls below rely on fixed positions: the date
  // starts at 4, the time at 13, after the underscore.
  ASSERT_EQ(name.size(), sizeof "PIC_20060901_120000.JPG" - 1) << name;
  const std::string expected = name.substr(4, 4) + "-" + name.substr(8, 2) + "-" +
                               name.substr(10, 2) + " " + name.substr(13, 2) + ":" +
                               name.substr(15, 2) + ":" + name.substr(17, 2);
  EXPECT_EQ(DateText(entry), expected);
  EXPECT_EQ(SizeText(entry), "2 KB");

  FileEntry gone = entry;
  // No file exists at this path, so both cells must be empty.
  gone.sourcePath = temp.Path("card/DCIM/100JVC/PIC_0002.JPG");
  EXPECT_EQ(DateText(gone), "");
  EXPECT_EQ(SizeText(gone), "");
}

}  // namespace
}  // namespace camdrop
