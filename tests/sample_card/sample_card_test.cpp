// The sample card that camdrop-cli lays out, as the scan and the copy's names see it.
#include "sample_card/sample_card.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/options.h"
#include "copy/destination_names.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "scan/camcorder_scan.h"
#include "scan/scan_tree.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using test::RelativePaths;
using test::TempDir;
using ::testing::ElementsAre;

TEST(LooksLikeCardRoot, TheSampleCardIsACard) {
  TempDir dir;
  std::string error;
  // ASSERT ends the test here with the writer's own message, so a card that could not be laid out
  // isn't mistaken for a scan that found nothing.
  ASSERT_TRUE(sample::WriteSampleCard(dir.Path("sample"), error)) << error;
  EXPECT_TRUE(LooksLikeCardRoot(dir.Path("sample")));
}

// vfat's shortname=lower shows a card's 8.3 names in lower case: every level of the layout
// is found, and the paths keep the names as the card shows them.
TEST(ScanCamcorder, ACardShownInLowerCaseIsScannedUnderItsOwnNames) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(sample::WriteSampleCard(dir.Path("card"), error)) << error;
  test::LowerCaseNames(dir.Path("card"));

  FileCatalogue catalogue;
  // The program folder is left empty, so the card is the only place searched.
  ScanCamcorder(catalogue, {{}, {dir.Path("card")}});

  std::vector<std::string> paths = RelativePaths(catalogue, dir.path());
  // Sorting makes the comparison independent of the order in which the file system lists folders.
  std::sort(paths.begin(), paths.end());
  EXPECT_THAT(paths,
              ElementsAre("card/dcim/100jvcgr/pic_0001.jpg", "card/dcim/100jvcgr/pic_0002.jpg",
                          "card/dcim/100jvcgr/pic_1000.jpg", "card/sd_video/prg001/mov001.mod",
                          "card/sd_video/prg001/mov002.mod", "card/sd_video/prg00a/mov00f.mod"));
  // The path must be the exact join of card, kind folder, folder name and file name, for example
  // card + dcim + 100jvcgr + pic_0001.jpg. Where letter case counts, an entry whose names had been
  // turned to upper case would also fail FileExists.
  for (const FileEntry& entry : catalogue.entries) {
    EXPECT_TRUE(platform::FileExists(entry.sourcePath)) << entry.sourcePath;
    const std::string base =
        platform::JoinPath(dir.Path("card"), entry.isImage ? "dcim" : "sd_video");
    EXPECT_EQ(entry.sourcePath,
              platform::JoinPath(platform::JoinPath(base, entry.folderName), entry.fileName));
  }
  // Two of the three videos are widescreen labelled 4:3: mov002 and mov00f, as the type texts in
  // the next test show.
  EXPECT_EQ(std::count_if(catalogue.entries.begin(), catalogue.entries.end(),
                          [](const FileEntry& entry) { return entry.needsAspectFix; }),
            2);
  EXPECT_TRUE(LooksLikeCardRoot(dir.Path("card")));
}

TEST(ScanCamcorder, SampleCardMarksTheWidescreenVideos) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(sample::WriteSampleCard(dir.Path("card"), error)) << error;
  FileCatalogue catalogue;
  ScanCamcorder(catalogue, {{}, {dir.Path("card")}});

  std::vector<std::string> rows;
  for (const FileEntry& entry : catalogue.entries) {
    // A row reads like "PRG001/MOV002.MOD Video (16:9*)", so one comparison covers folder, name
    // and type together.
    rows.push_back(entry.folderName + "/" + entry.fileName + " " + FileTypeText(entry));
  }
  std::sort(rows.begin(), rows.end());
  EXPECT_THAT(rows,
              ElementsAre("100JVCGR/PIC_0001.JPG Image", "100JVCGR/PIC_0002.JPG Image",
                          "100JVCGR/PIC_1000.JPG Image", "PRG001/MOV001.MOD Video (4:3)",
                          "PRG001/MOV002.MOD Video (16:9*)", "PRG00A/MOV00F.MOD Video (16:9*)"));
}

class DestinationNames : public ::testing::Test {
 protected:
  // Shared by the test body and its names lambda, which reads the options anew at each call. Set
  // them before calling it.
  Options options;
};

TEST_F(DestinationNames, ACardShownInLowerCaseGetsTheUpperCaseCardsNames) {
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(sample::WriteSampleCard(dir.Path("upper"), error)) << error;
  ASSERT_TRUE(sample::WriteSampleCard(dir.Path("lower"), error)) << error;
  test::LowerCaseNames(dir.Path("lower"));
  // Scans the given card into a fresh catalogue, assigns the destination names under the current
  // options and returns them sorted, so that two cards can be compared whatever order they were
  // searched in.
  auto names = [&](const std::string& card) {
    FileCatalogue catalogue;
    ScanCamcorder(catalogue, {{}, {dir.Path(card)}});
    AssignDestinationNames(catalogue, CopyOptionsOf(options));
    std::vector<std::string> found;
    for (const FileEntry& entry : catalogue.entries) found.push_back(entry.destName);
    std::sort(found.begin(), found.end());
    return found;
  };
  struct Rules {
    int changeExtension, renameVideo, renameImage;
  };
  // The three rounds are no rule at all, the extension alone, and the extension with both
  // renamings by time.
  for (const Rules& rules : {Rules{0, 0, 0}, Rules{1, 0, 0}, Rules{1, 1, 1}}) {
    options.changeFileExtension = rules.changeExtension;
    options.renameVideoUsingTime = rules.renameVideo;
    options.renameImageUsingTime = rules.renameImage;
    std::vector<std::string> upper = names("upper");
    // Guards the comparison below, since two empty lists would be equal too.
    EXPECT_EQ(upper.size(), 6u);
    EXPECT_EQ(names("lower"), upper) << rules.changeExtension << rules.renameVideo;
  }
  // The loop only compares the two cards with each other, so a mistake common to both would pass
  // it. These literal names pin the result: the video numbers are read as hexadecimal, so
  // PRG00A/MOV00F becomes MOV010015, and a still's number has at least three digits, so PIC_0001
  // gives 001 and PIC_1000 stays 1000.
  options.changeFileExtension = 1;
  options.renameVideoUsingTime = options.renameImageUsingTime = 0;
  EXPECT_EQ(names("lower"),
            (std::vector<std::string>{"MOV001001.MPG", "MOV001002.MPG", "MOV010015.MPG",
                                      "PIC_100_001.JPG", "PIC_100_002.JPG", "PIC_100_1000.JPG"}));
}

}  // namespace
}  // namespace camdrop
