// The real camdrop-cli on clips whose type the scan, which reads only the start of each
// video, can't settle: the copy reads them whole, tells the type it found, and repairs
// exactly as the whole file calls for; a card that fails on the way leaves nothing done.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "aspect/aspect_patch.h"
#include "aspect/widescreen.h"
#include "faults/cli_job.h"
#include "support/fixtures.h"
#include "support/mpeg_builder.h"
#include "support/temp_dir.h"

namespace camdrop::test {
namespace {

const std::string kHead4By3 = SequenceHeader(720, 480, 2, 4) + SequenceExtension();
// Copies kept whole, with numbered names.
const char* const kOptions = "--mpg --no-demux --no-rename-video-by-time --no-rename-image-by-time";

// A clip that goes on well past the scan's bound, then has `tail`.
std::string LongClip(const std::string& tail) {
  return ProgramStreamOf(kHead4By3 + PictureHeader() + Payload(2 * kWidescreenScanBytes) + tail);
}

// The lines of `output` that begin with `prefix`.
std::vector<std::string> LinesOf(const std::string& output, const std::string& prefix) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < output.size()) {
    std::size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(at, end - at);
    if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
    at = end + 1;
  }
  return lines;
}

TEST(SettledType, TheCopyTellsTheTypeItFoundAndRepairsAsTheWholeFileSays) {
  TempDir temp;
  const std::string folder = temp.Path("card/SD_VIDEO/PRG001");
  const std::string same = LongClip(SequenceDisplayExtension(720, 480));
  const std::string other = LongClip(SequenceDisplayExtension(540, 480));
  temp.Write("card/SD_VIDEO/PRG001/MOV001.MOD", same);
  temp.Write("card/SD_VIDEO/PRG001/MOV002.MOD", ReadFile(FixturePath("picture/wide_16x9.mpg")));
  temp.Write("card/SD_VIDEO/PRG001/MOV003.MOD", other);
  std::filesystem::create_directory(temp.Path("dest"));

  const CliRun scan = RunCli("scan --card " + temp.Path("card"));
  EXPECT_EQ(scan.exitStatus, 0) << scan.output;
  EXPECT_EQ(LinesOf(scan.output, folder + "/MOV001.MOD\t"),
            std::vector<std::string>{"Video (16:9*)"});
  EXPECT_EQ(LinesOf(scan.output, folder + "/MOV002.MOD\t"),
            std::vector<std::string>{"Video (16:9)"});
  EXPECT_EQ(LinesOf(scan.output, folder + "/MOV003.MOD\t"),
            std::vector<std::string>{"Video (16:9*)"});

  const CliRun copy =
      RunCli("copy --card " + temp.Path("card") + " --to " + temp.Path("dest") + " " + kOptions);
  EXPECT_EQ(copy.exitStatus, 0) << copy.output;
  // The row's lines, the type the copy found among them before the repair.
  EXPECT_EQ(LinesOf(copy.output, folder + "/MOV001.MOD: "),
            (std::vector<std::string>{"Copying", "Video (4:3)", "Verifying", "Done"}));
  EXPECT_EQ(LinesOf(copy.output, folder + "/MOV002.MOD: "),
            (std::vector<std::string>{"Copying", "Verifying", "Done"}));
  EXPECT_EQ(LinesOf(copy.output, folder + "/MOV003.MOD: "),
            (std::vector<std::string>{"Copying", "Fixing Aspect Ratio", "Verifying", "Done"}));
  EXPECT_TRUE(ReadFile(temp.Path("dest/MOV001001.MPG")) == same);
  const std::string repaired = temp.Write("repaired.mpg", other);
  ASSERT_GT(PatchSequenceHeaders(repaired, nullptr, nullptr).value.headersWritten, 0u);
  EXPECT_TRUE(ReadFile(temp.Path("dest/MOV001003.MPG")) == ReadFile(repaired));
  EXPECT_TRUE(ReadFile(folder + "/MOV001.MOD") == same) << "the card is changed";
}

// The card fails halfway through the copy of a clip left open: the row fails, no copy is
// left, and its type is not told, since the copy never read the whole clip.
TEST(SettledType, ACardThatFailsHalfwayLeavesNothingDone) {
  TempDir temp;
  const std::string folder = temp.Path("card/SD_VIDEO/PRG001");
  temp.Write("card/SD_VIDEO/PRG001/MOV001.MOD", LongClip(SequenceDisplayExtension(720, 480)));
  std::filesystem::create_directory(temp.Path("dest"));
  // The scan reads the first bytes of the clip; the copy then meets the failure.
  const std::string faults = "CAMDROP_FAULTS='read,MOV001.MOD," +
                             std::to_string(kWidescreenScanBytes + (3u << 20)) +
                             ",EIO' LD_PRELOAD=" + CAMDROP_FAULT_INJECT;
  const CliRun copy = RunCli(
      "copy --card " + temp.Path("card") + " --to " + temp.Path("dest") + " " + kOptions, faults);
  EXPECT_EQ(copy.exitStatus, 1) << copy.output;
  const std::vector<std::string> lines = LinesOf(copy.output, folder + "/MOV001.MOD: ");
  ASSERT_EQ(lines.size(), 2u) << copy.output;
  EXPECT_EQ(lines[0], "Copying");
  EXPECT_EQ(lines[1].rfind("Failed (", 0), 0u) << lines[1];
  EXPECT_TRUE(ReadTree(temp.Path("dest")).empty());
}

}  // namespace
}  // namespace camdrop::test
