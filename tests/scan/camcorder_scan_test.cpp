/*
 * Exercises the camcorder scan on real folder trees. A test lays files in a temporary folder,
 * hands ScanCamcorder the program folder, the drive roots and at times a first card, and compares
 * the catalogue with what it laid down; RelativePaths lets the expected lists be written as short
 * literals. The order of roots, and videos before stills within each, is the scan's own, while the
 * order inside a folder is the search's, so some tests sort first. Other tests cover the card
 * check, the type texts, the default sources, the hand-over from the scan thread and the choice of
 * drives.
 */
#include "scan/camcorder_scan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <thread>

#include "aspect/widescreen.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "scan/folder_scan.h"
#include "scan/scan_thread.h"
#include "scan_tree.h"
#include "support/bytes_read.h"
#include "support/fixtures.h"
#include "support/mpeg_builder.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

namespace camdrop {
namespace {

using test::RelativePaths;
using test::TempDir;
using test::WriteFiles;
using ::testing::ElementsAre;

TEST(ScanCamcorder, ProgramFolderThenEachDriveVideosBeforeStills) {
  TempDir dir;
  WriteFiles(dir, "program", {"SD_VIDEO/PRG001/MOV001.MOD", "DCIM/100JVC/PIC_0001.JPG"});
  // E and G name their stills first, so videos can lead in the result only because the scan puts
  // them there.
  WriteFiles(dir, "E", {"DCIM/100JVCGR/PIC_0002.JPG", "SD_VIDEO/PRG002/MOV002.MOD"});
  WriteFiles(dir, "G", {"DCIM/101JVCGR/PIC_0003.JPG", "SD_VIDEO/PRG003/MOV003.MOD"});

  FileCatalogue catalogue;
  ScanCamcorder(catalogue, {dir.Path("program"), {dir.Path("E"), dir.Path("G")}});

  // The grouping is by root before kind: E's still comes ahead of G's video.
  EXPECT_THAT(RelativePaths(catalogue, dir.path()),
              ElementsAre("program/SD_VIDEO/PRG001/MOV001.MOD", "program/DCIM/100JVC/PIC_0001.JPG",
                          "E/SD_VIDEO/PRG002/MOV002.MOD", "E/DCIM/100JVCGR/PIC_0002.JPG",
                          "G/SD_VIDEO/PRG003/MOV003.MOD", "G/DCIM/101JVCGR/PIC_0003.JPG"));
  // Index 3 is E's still, after the program folder's two entries and E's video. The scan leaves
  // the destination fields empty; AssignDestinationNames fills the name later.
  const FileEntry& still = catalogue.entries[3];
  EXPECT_EQ(still.fileName, "PIC_0002.JPG");
  EXPECT_EQ(still.folderName, "100JVCGR");
  EXPECT_TRUE(still.isImage);
  EXPECT_FALSE(still.needsAspectFix);
  EXPECT_TRUE(still.destFolder.empty() && still.destName.empty());
}

TEST(ScanCamcorder, ProgramOnTheCardRecordsEachFileOnceUnderTheFirstSteps) {
  TempDir dir;
  WriteFiles(dir, "E", {"SD_VIDEO/PRG001/MOV001.MOD", "DCIM/100JVC/PIC_0001.JPG"});
  // G holds the same relative path as E, which must still count as another file. Only a repeated
  // full path is dropped, as for E given as program folder and drive, or G given twice.
  WriteFiles(dir, "G", {"SD_VIDEO/PRG001/MOV001.MOD"});

  FileCatalogue catalogue;
  // The program beside the card's folders: its folder and the drive give the same paths.
  ScanCamcorder(catalogue, {dir.Path("E"), {dir.Path("E"), dir.Path("G"), dir.Path("G")}});

  EXPECT_THAT(RelativePaths(catalogue, dir.path()),
              ElementsAre("E/SD_VIDEO/PRG001/MOV001.MOD", "E/DCIM/100JVC/PIC_0001.JPG",
                          "G/SD_VIDEO/PRG001/MOV001.MOD"));
}

TEST(ScanCamcorder, OnlyFilesOneLevelBelowMatchingFolders) {
  TempDir dir;
  WriteFiles(dir, "card",
             {
                 "SD_VIDEO/MOV000.MOD",             // directly in SD_VIDEO
                 "SD_VIDEO/PRG001/SUB/MOV009.MOD",  // one level too deep
                 "SD_VIDEO/PRG001/MOV001.MOD",
                 "SD_VIDEO/PRG001/MOV001.MOI",  // other extension
                 "SD_VIDEO/PRG002/MOV002.MODX",
                 "SD_VIDEO/prg003/mov003.mod",  // letters match without regard to case
                 "SD_VIDEO/PRG004/MOV004.moi",  // only files of other kinds
                 "SD_VIDEO/MISC/MOV005.MOD",    // folder not named PRG*
                 "DCIM/PIC_0000.JPG",
                 "DCIM/100jvc/PIC_0001.jpg",
                 "DCIM/100CANON/PIC_0002.JPG",
                 "DCIM/XJVC/SUB/PIC_0003.JPG",
             });
  // A plain file named like a folder is searched like one and yields nothing.
  dir.Write("card/SD_VIDEO/PRG999", "not a folder");
  dir.Write("card/DCIM/200JVC", "not a folder");

  FileCatalogue catalogue;
  ScanCamcorder(catalogue, {{}, {dir.Path("card")}});

  auto paths = RelativePaths(catalogue, dir.Path("card"));
  // Videos precede stills, so the first two paths must be the videos of PRG001 and prg003, and
  // whatever follows must be exactly the one still.
  std::vector<std::string> videos(paths.begin(), paths.begin() + 2);
  std::sort(videos.begin(), videos.end());  // the folders' order is the search's
  EXPECT_THAT(videos, ElementsAre("SD_VIDEO/PRG001/MOV001.MOD", "SD_VIDEO/prg003/mov003.mod"));
  EXPECT_THAT(std::vector<std::string>(paths.begin() + 2, paths.end()),
              ElementsAre("DCIM/100jvc/PIC_0001.jpg"));
}

TEST(ScanCamcorder, FoldersAndFilesInSearchOrder) {
  if (platform::kHasDriveLetters) GTEST_SKIP() << "FindFirstFileW's order is the file system's";
  TempDir dir;
  // The files are written out of order, PRG00A before PRG001 and MOV002 before MOV001, so the
  // expected order can't come from the order of creation. Digits sort before letters, which puts
  // MOV00B after MOV002.
  WriteFiles(dir, "card",
             {"SD_VIDEO/PRG00A/MOV001.MOD", "SD_VIDEO/PRG001/MOV002.MOD",
              "SD_VIDEO/PRG001/MOV001.MOD", "SD_VIDEO/PRG001/MOV00B.MOD"});
  FileCatalogue catalogue;
  ScanCamcorder(catalogue, {{}, {dir.Path("card")}});
  EXPECT_THAT(RelativePaths(catalogue, dir.Path("card")),
              ElementsAre("SD_VIDEO/PRG001/MOV001.MOD", "SD_VIDEO/PRG001/MOV002.MOD",
                          "SD_VIDEO/PRG001/MOV00B.MOD", "SD_VIDEO/PRG00A/MOV001.MOD"));
}

// What a card's folder may hold under a recording's name.
enum class Kind { Regular, Folder, Fifo, Device, LinkToNull, LinkToFile, DanglingLink };

// Makes `path` a thing of `kind`; false when this system can't make one.
bool Make(const TempDir& dir, const std::string& path, Kind kind) {
  namespace fs = std::filesystem;
  // The filesystem calls below report failure through this code instead of throwing, so a kind the
  // system refuses to make becomes a false return and not a failed test.
  std::error_code error;
  switch (kind) {
    case Kind::Regular: dir.Write(path, "bytes"); return true;
    case Kind::Folder: return fs::create_directories(dir.Path(path), error);
    case Kind::LinkToFile:
      // The target lies beside the card folder, not in it, so the scan can reach it only through
      // the link.
      dir.Write("elsewhere/MOV.MOD", "bytes");
      fs::create_symlink(dir.Path("elsewhere/MOV.MOD"), dir.Path(path), error);
      return !error;
    case Kind::DanglingLink:
      // Nothing creates the folder "gone", so the link has no target.
      fs::create_symlink(dir.Path("gone/MOV.MOD"), dir.Path(path), error);
      return !error;
#ifndef _WIN32
    case Kind::Fifo: return mkfifo(dir.Path(path).c_str(), 0600) == 0;
    case Kind::Device:  // a second /dev/null; needs the right to make device nodes
      return mknod(dir.Path(path).c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    case Kind::LinkToNull: fs::create_symlink("/dev/null", dir.Path(path), error); return !error;
#endif
    // On Windows the fifo, the device and the link to /dev/null end here, and the caller leaves
    // those cases out.
    default: return false;
  }
}

TEST(ScanCamcorder, TakesOnlyRegularFilesAndLinksToThem) {
  struct Case {
    const char* path;
    Kind kind;
    bool taken;
  };
  const Case cases[] = {
      {"SD_VIDEO/PRG001/MOV001.MOD", Kind::Regular, true},
      {"SD_VIDEO/PRG001/MOV002.MOD", Kind::Fifo, false},  // would block the scan for ever
      {"SD_VIDEO/PRG001/MOV003.MOD", Kind::Device, false},
      {"SD_VIDEO/PRG001/MOV004.MOD", Kind::LinkToNull, false},
      {"SD_VIDEO/PRG001/MOV005.MOD", Kind::LinkToFile, true},
      {"SD_VIDEO/PRG001/MOV006.MOD", Kind::Folder, false},
      {"SD_VIDEO/PRG001/MOV007.MOD", Kind::DanglingLink, false},
      {"SD_VIDEO/PRG001/._MOV001.MOD", Kind::Regular, false},  // another system's metadata
      {"SD_VIDEO/PRG001/._mov008.mod", Kind::Regular, false},
      {"SD_VIDEO/PRG001/_.MOV009.MOD", Kind::Regular, true},
      {"DCIM/100JVC/._PIC_0001.JPG", Kind::Regular, false},
      {"DCIM/100JVC/PIC_0001.JPG", Kind::Regular, true},
      {"DCIM/100JVC/PIC_0002.JPG", Kind::Fifo, false},
  };
  TempDir dir;
  // mkfifo, mknod and create_symlink make no parent folders, so both folders must exist whatever
  // the order of the cases. The placeholder's name matches no recording and so never shows up in
  // the result.
  dir.Write("card/SD_VIDEO/PRG001/keep-folder", "");
  dir.Write("card/DCIM/100JVC/keep-folder", "");
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    // A case that can't be made is skipped before it is expected, so the comparison covers just
    // what is really on the disk.
    if (!Make(dir, std::string("card/") + c.path, c.kind)) continue;
    if (c.taken) expected.push_back(c.path);
  }
  FileCatalogue catalogue;
  ScanCamcorder(catalogue, {{}, {dir.Path("card")}});
  auto paths = RelativePaths(catalogue, dir.Path("card"));
  std::sort(paths.begin(), paths.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(paths, expected);
}

TEST(LooksLikeCardRoot, NeedsACamcorderFolder) {
  struct Case {
    const char* note;
    std::vector<std::string> files;  // below the root; a name ending in '/' is a folder
    bool card;
  };
  const Case cases[] = {
      {"video folder, empty", {"SD_VIDEO/PRG001/"}, true},
      {"still folder", {"DCIM/100JVCGR/PIC_0001.JPG"}, true},
      {"lowercase folder", {"SD_VIDEO/prg00a/"}, true},
      {"a card shown in lower case", {"sd_video/prg001/"}, true},
      {"stills shown in lower case", {"dcim/100jvcgr/pic_0001.jpg"}, true},
      {"mixed case", {"Sd_Video/Prg001/"}, true},
      {"both", {"SD_VIDEO/PRG001/MOV001.MOD", "DCIM/100JVC/"}, true},
      {"an empty folder", {}, false},
      {"SD_VIDEO without PRG folders", {"SD_VIDEO/MOV001.MOD", "SD_VIDEO/MISC/"}, false},
      {"another maker's stills", {"DCIM/100CANON/IMG_0001.JPG"}, false},
      {"plain files named like the folders", {"SD_VIDEO/PRG001", "DCIM/100JVC"}, false},
  };
  for (const Case& c : cases) {
    // Each case gets its own folder, so files laid down for one can't make the next look like a
    // card.
    TempDir dir;
    // Made even when the case lists no files, so that "an empty folder" tests a root that exists.
    // A missing root is checked after the loop.
    std::filesystem::create_directories(dir.Path("card"));
    for (const std::string& file : c.files) {
      if (file.back() == '/') {
        std::filesystem::create_directories(dir.Path("card/" + file));
      } else {
        dir.Write("card/" + file, "");
      }
    }
    EXPECT_EQ(LooksLikeCardRoot(dir.Path("card")), c.card) << c.note;
  }
  TempDir dir;
  // A root that doesn't exist and a root that is a plain file are both answered with false, not
  // with an error.
  EXPECT_FALSE(LooksLikeCardRoot(dir.Path("missing")));
  EXPECT_FALSE(LooksLikeCardRoot(dir.Write("file", "")));
}

// The roots that hold camcorder folders are the cards, each once, in the scan's order; a
// root with neither folder is none, and an empty card still is one.
TEST(ScanCamcorder, RecordsTheCardsItFound) {
  TempDir dir;
  WriteFiles(dir, "program", {"DCIM/100JVC/PIC_0001.JPG"});
  WriteFiles(dir, "E", {"sd_video/PRG001/MOV001.MOD"});
  // A PRG folder doesn't make a card by itself; it has to lie below SD_VIDEO.
  WriteFiles(dir, "F", {"MISC/PRG001/MOV001.MOD"});
  // DCIM alone, with no JVC folder in it, is enough for the scan to record the root.
  // LooksLikeCardRoot is stricter: it refuses a DCIM that holds only 100CANON.
  std::filesystem::create_directories(dir.Path("G/DCIM"));

  FileCatalogue catalogue;
  ScanCamcorder(catalogue, {dir.Path("program"),
                            {dir.Path("E"), dir.Path("F"), dir.Path("G"), dir.Path("E")}});

  EXPECT_THAT(catalogue.cardRoots, ElementsAre(dir.Path("program"), dir.Path("E"), dir.Path("G")));
  // The same catalogue is used again on purpose: the three roots found before must be gone,
  // although this scan finds none to put in their place.
  ScanCamcorder(catalogue, {{}, {dir.Path("F")}});
  EXPECT_THAT(catalogue.cardRoots, ::testing::IsEmpty()) << "a rescan starts afresh";
}

TEST(ScanCamcorder, PathsThatDifferInLetterCaseAreDifferentEntries) {
  TempDir dir;
  WriteFiles(dir, "card", {"SD_VIDEO/PRG001/MOV001.MOD"});
  std::string upper = dir.Path("card");
  // The lambda takes an unsigned char because toupper is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // The test needs an upper-case path that differs from the original and still leads to the same
  // folder. Where either fails there is nothing to compare.
  if (upper == dir.Path("card") || !platform::FileExists(upper)) {
    GTEST_SKIP() << "the file system tells letter case apart";
  }
  FileCatalogue catalogue;
  ScanCamcorder(catalogue, {{}, {dir.Path("card"), upper}});
  // One file reached by two spellings counts twice: repeats are recognised by the exact path, not
  // by asking the file system whether both names lead to the same file.
  EXPECT_EQ(catalogue.entries.size(), 2u);
}

TEST(ScanCamcorder, RescanHoldsOnlyTheNewScan) {
  TempDir dir;
  WriteFiles(dir, "A", {"SD_VIDEO/PRG001/MOV001.MOD", "DCIM/100JVC/PIC_0001.JPG"});
  WriteFiles(dir, "B", {"DCIM/100JVC/PIC_0009.JPG"});
  FileCatalogue catalogue;
  ScanCamcorder(catalogue, {{}, {dir.Path("A")}});
  // Marks an entry of the first scan. If the second scan reused the entry instead of making a new
  // one, the mark would turn up on B's still.
  catalogue.entries[0].destName = "left over";
  ScanCamcorder(catalogue, {{}, {dir.Path("B")}});
  EXPECT_THAT(RelativePaths(catalogue, dir.path()), ElementsAre("B/DCIM/100JVC/PIC_0009.JPG"));
  EXPECT_TRUE(catalogue.entries[0].destName.empty());
}

TEST(ScanCamcorder, MissingFoldersAddNothing) {
  TempDir dir;
  FileCatalogue catalogue;
  // Two of the roots don't exist; the third does, but has no camcorder folder in it.
  ScanCamcorder(catalogue, {dir.Path("nothing here"), {dir.Path("no card"), dir.path()}});
  EXPECT_TRUE(catalogue.entries.empty());
}

TEST(ScanCamcorder, ThousandsOfStillsAreAllRecorded) {
  TempDir dir;
  constexpr int kStills = 2500;
  for (int i = 0; i < kStills; ++i) {
    // The stills are empty files: they are recorded by name and place, and their contents don't
    // matter here.
    dir.Write("card/DCIM/100JVC/PIC_" + std::to_string(i) + ".JPG", "");
  }
  FileCatalogue catalogue;
  ScanCamcorder(catalogue, {{}, {dir.Path("card")}});
  EXPECT_EQ(catalogue.entries.size(), static_cast<std::size_t>(kStills));
}

TEST(ScanCamcorder, LongNamesAndPathsAreKeptWhole) {
  TempDir dir;
  namespace fs = std::filesystem;
  // A deep base folder makes paths past 1024 characters; the names are 200 characters long.
  std::string base = dir.path();
  while (base.size() < 1100) base = platform::JoinPath(base, std::string(100, 'd'));
  // 3 + 197 characters here and 3 + 193 + 4 in the file's name make 200 each.
  const std::string folder = "PRG" + std::string(197, '1');
  const std::string name = "MOV" + std::string(193, '2') + ".MOD";
  std::error_code error;
  fs::create_directories(fs::path(base) / "SD_VIDEO" / folder, error);
  std::FILE* file =
      error ? nullptr
            : platform::OpenFile(
                  platform::JoinPath(
                      platform::JoinPath(platform::JoinPath(base, "SD_VIDEO"), folder), name),
                  "wb");
  // Reached when the folders could not be made, in which case no open was tried, or when the open
  // itself failed. Either way the limit is the file system's, not the scan's.
  if (file == nullptr) GTEST_SKIP() << "the file system takes no path this long";
  std::fclose(file);

  FileCatalogue catalogue;
  ScanCamcorder(catalogue, {{}, {base}});
  ASSERT_EQ(catalogue.entries.size(), 1u);
  EXPECT_EQ(catalogue.entries[0].folderName, folder);
  EXPECT_EQ(catalogue.entries[0].fileName, name);
  // The base has at least 1100 characters. SD_VIDEO and the two long names, each with its
  // separator, add 9 + 201 + 201, so a whole path has at least 1511 and one cut short near 1024
  // would fail.
  EXPECT_GT(catalogue.entries[0].sourcePath.size(), 1400u);
  EXPECT_TRUE(platform::FileExists(catalogue.entries[0].sourcePath));
}

// Each video's type comes from its start alone: a card of long clips is listed after
// reading a few MiB of each. Where the start does not decide, the list shows what it says
// so far, and the copy job settles it.
TEST(ScanCamcorder, LabelsEachVideoFromItsStart) {
  using namespace test;
  const std::string head = SequenceHeader(720, 480, 2, 4) + SequenceExtension();
  // The payload is twice the length the scan looks at, so whatever is placed after it lies out of
  // the scan's reach.
  const std::string longPictures = PictureHeader() + Payload(2 * kWidescreenScanBytes);
  const struct {
    const char* file;
    std::string bytes;
    const char* type;
    // False where the start leaves the answer open. MOV004 has its display extension only behind
    // the long payload, so its type is provisional. MOV005 has one ahead of the payload and is
    // settled by it; the different one at its end is not seen.
    bool settled;
  } clips[] = {
      {"MOV001.MOD", ReadFile(FixturePath("aspect/ps_4x3.mpg")), "Video (4:3)", true},
      {"MOV002.MOD", ReadFile(FixturePath("aspect/dvd_4x3.mpg")), "Video (16:9*)", true},
      {"MOV003.MOD", ReadFile(FixturePath("picture/wide_16x9.mpg")), "Video (16:9)", true},
      // The display extension that makes it 4:3 lies past the start.
      {"MOV004.MOD", ProgramStreamOf(head + longPictures + SequenceDisplayExtension(720, 480)),
       "Video (16:9*)", false},
      {"MOV005.MOD",
       ProgramStreamOf(head + SequenceDisplayExtension(720, 480) + longPictures +
                       SequenceDisplayExtension(540, 480)),
       "Video (4:3)", true},
  };
  TempDir dir;
  std::uint64_t bytes = 0;
  for (const auto& clip : clips) {
    dir.Write(std::string("card/SD_VIDEO/PRG001/") + clip.file, clip.bytes);
    bytes += clip.bytes.size();
  }
  FileCatalogue catalogue;
  // The count is kept per thread, which works because ScanCamcorder reads on the caller's thread.
  // It is optional: where the system gives no count, the limit on bytes below isn't checked.
  const std::optional<std::uint64_t> before = BytesReadByThisThread();
  ScanCamcorder(catalogue, {{}, {dir.Path("card")}});
  const std::optional<std::uint64_t> after = BytesReadByThisThread();

  ASSERT_EQ(catalogue.entries.size(), std::size(clips));
  // The clips are named in ascending order within one folder, so entry i of the catalogue belongs
  // to row i of the table.
  for (std::size_t i = 0; i < std::size(clips); ++i) {
    const FileEntry& entry = catalogue.entries[i];
    EXPECT_EQ(entry.fileName, clips[i].file);
    EXPECT_STREQ(FileTypeText(entry), clips[i].type) << clips[i].file;
    EXPECT_EQ(entry.aspectSettled, clips[i].settled) << clips[i].file;
  }
  // MOV004 and MOV005 each hold a payload of twice the scan length. This makes sure the clips
  // together are much larger than the limit below, so that staying under it means something.
  ASSERT_GT(bytes, 4 * kWidescreenScanBytes);
  if (before && after) {
    // The limit is for all five clips together: one full scan length, which MOV004 needs because
    // nothing in its start settles it, and 1 MiB for everything else.
    EXPECT_LT(*after - *before, kWidescreenScanBytes + (1u << 20)) << "of " << bytes << " bytes";
  }
}

TEST(FileTypeText, TellsStillsFromVideosAndTheVideosAspect) {
  const struct {
    bool isImage, needsAspectFix, says16By9;
    const char* text;
  } cases[] = {
      {true, false, false, "Image"},
      {true, true, true, "Image"},  // a still never shows a video's type
      {false, false, false, "Video (4:3)"},
      {false, true, false, "Video (16:9*)"},  // widescreen labelled 4:3: the copy repairs it
      {false, false, true, "Video (16:9)"},
  };
  for (const auto& c : cases) {
    FileEntry entry;
    entry.isImage = c.isImage;
    entry.needsAspectFix = c.needsAspectFix;
    entry.says16By9 = c.says16By9;
    // The text is a C string, so STREQ compares its characters. EXPECT_EQ would compare the two
    // addresses.
    EXPECT_STREQ(FileTypeText(entry), c.text) << c.isImage << c.needsAspectFix << c.says16By9;
  }
}

// The camcorder's folders beside the program are searched where the program lives: the
// scan of a program folder is ScanCamcorder's, shown above with a folder of the test's own.
TEST(DefaultScanSources, SearchTheProgramsOwnFolder) {
  namespace fs = std::filesystem;
  const ScanSources sources = DefaultScanSources();
  ASSERT_FALSE(sources.programFolder.empty());
  EXPECT_EQ(sources.programFolder.back(), platform::kPathSeparator);
  // Appending an empty part gives the expected path a trailing separator. Paths compare part by
  // part, so without it "dir" and "dir/" would count as different.
  EXPECT_EQ(fs::path(sources.programFolder), fs::path(test::ProgramFolder()) / "");
  EXPECT_TRUE(sources.firstCard.empty());
}

TEST(CamcorderScan, TheFirstCardComesBeforeEveryOtherPlace) {
  TempDir dir;
  WriteFiles(dir, "a", {"SD_VIDEO/PRG001/MOV001.MOD"});
  WriteFiles(dir, "b", {"DCIM/100JVC/PIC_0001.JPG"});
  FileCatalogue catalogue;
  // The last member is the first card. By the drives alone a would be scanned before b; naming b
  // here moves it to the front, and its second mention among the drives adds nothing.
  ScanSources sources{{}, {dir.Path("a"), dir.Path("b")}, dir.Path("b")};
  ScanCamcorder(catalogue, sources);
  ASSERT_EQ(catalogue.entries.size(), 2u);
  EXPECT_TRUE(catalogue.entries[0].isImage);  // b's still, then a's video; b only once
  EXPECT_EQ(catalogue.cardRoots, (std::vector<std::string>{dir.Path("b"), dir.Path("a")}));
}

TEST(ScanThread, HandsOverTheFullCatalogueThroughScanDone) {
  TempDir dir;
  WriteFiles(dir, "card", {"SD_VIDEO/PRG001/MOV001.MOD", "DCIM/100JVC/PIC_0001.JPG"});
  FileCatalogue catalogue;
  AppFlags flags;
  ScanSources sources{{}, {dir.Path("card")}};
  // The thread works on these locals by reference, so it must be joined before they go out of
  // scope.
  std::thread scan([&] { ScanThread(catalogue, flags, sources); });
  while (flags.scanDone.load() == 0) std::this_thread::yield();
  // The catalogue is read before the join, so this relies on scanDone being raised only after the
  // last write to it. EXPECT, unlike ASSERT, doesn't return on failure; leaving here with the
  // thread unjoined would end the whole program.
  EXPECT_EQ(catalogue.entries.size(), 2u);
  scan.join();
}

}  // namespace
}  // namespace camdrop

namespace camdrop {
namespace {

TEST(CamcorderDrives, FixedDrivesAreNeverSearched) {
  if (!platform::kHasDriveLetters) {
    // No letters here: drives come from the mount table, never the root file system.
    for (const std::string& root : CamcorderDriveRoots()) EXPECT_NE(root, "/");
    // The checks below ask about drive letters, which mean nothing on this system.
    return;
  }
  // C: (the system drive) and Z: (Wine's view of the whole file system) are fixed disks.
  EXPECT_FALSE(IsCamcorderDrive('C'));
  EXPECT_FALSE(IsCamcorderDrive('Z'));
  // Which drives are present depends on the machine. The list may be empty, and the loop then
  // checks nothing, but a root that is returned must start with the letter of a removable drive.
  for (const std::string& root : CamcorderDriveRoots()) {
    EXPECT_NE(root, "C:\\");
    EXPECT_TRUE(platform::IsRemovableDrive(root[0]));
  }
}

}  // namespace
}  // namespace camdrop
