// A video whose widescreen test the scan could not settle from its start is tested whole by
// the copy, from the bytes it reads from the card: the copy is repaired exactly when the
// whole file calls for it, and the job tells the type the copy found.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "aspect/aspect_patch.h"
#include "aspect/widescreen.h"
#include "support/bytes_read.h"
#include "support/copy_job_fixture.h"
#include "support/mpeg_builder.h"

namespace camdrop {
namespace {

using test::CopyJobTest;
using test::Payload;
using test::PictureHeader;
using test::ProgramStreamOf;
using test::ReadFile;
using test::SequenceDisplayExtension;
using test::SequenceExtension;
using test::SequenceHeader;

// The start that the entries are scanned to in these tests: their clips go on past it.
constexpr std::uint64_t kStart = 64 * 1024;

const std::string kHead4By3 = SequenceHeader(720, 480, 2, 4) + SequenceExtension();
const std::string kPastTheStart = PictureHeader() + Payload(3 * kStart);

struct SettleCase {
  const char* note;
  std::string clip;
  const char* scanned;  // the type the scan of the start gave
  const char* copied;   // the type the whole copy gives
};

using AspectSettledTest = CopyJobTest;

TEST_F(AspectSettledTest, TheCopyRepairsAsTheWholeFileSaysAndTellsTheType) {
  const SettleCase cases[] = {
      {"a display extension of the same width past the start",
       ProgramStreamOf(kHead4By3 + kPastTheStart + SequenceDisplayExtension(720, 480) +
                       PictureHeader() + kHead4By3 + Payload(100)),
       "Video (16:9*)", "Video (4:3)"},
      {"a display extension of another width past the start",
       ProgramStreamOf(kHead4By3 + kPastTheStart + SequenceDisplayExtension(540, 480) + kHead4By3 +
                       Payload(100)),
       "Video (16:9*)", "Video (16:9*)"},
      {"the first sequence header past the start, no display extension",
       ProgramStreamOf(kPastTheStart + kHead4By3 + PictureHeader() + Payload(100)), "Video (4:3)",
       "Video (16:9*)"},
      {"a 16:9 header past the start",
       ProgramStreamOf(kPastTheStart + SequenceHeader(720, 480, 3, 4) + Payload(100)),
       "Video (4:3)", "Video (16:9)"},
  };
  for (const SettleCase& c : cases) {
    SCOPED_TRACE(c.note);
    catalogue.entries.clear();
    test::RecordingEvents events;
    std::filesystem::remove_all(destination);
    std::filesystem::create_directory(destination);
    FileEntry& entry = AddVideo("PRG001", "MOV001.MOD", c.clip);
    const WidescreenVerdict start = TestWidescreenStart(entry.sourcePath, kStart);
    ASSERT_FALSE(start.settled);
    entry.needsAspectFix = start.mislabelled;
    entry.says16By9 = start.says16By9;
    entry.aspectSettled = false;
    ASSERT_STREQ(FileTypeText(entry), c.scanned);
    // What a repair of the whole file makes of it, when the whole file calls for one.
    const bool repair = IsMislabelledWidescreen(entry.sourcePath);
    const std::string expected = temp.Write("expected.mpg", c.clip);
    if (repair) {
      ASSERT_GT(PatchSequenceHeaders(expected, nullptr, nullptr).value.headersWritten, 0u);
    }

    const CopyJobSummary summary = CopyWorker(events, catalogue, options, flags);

    EXPECT_EQ(summary.done, 1);
    EXPECT_TRUE(ReadFile(Dest("MOV001001.MPG")) == ReadFile(expected));
    const std::vector<std::string> steps =
        repair ? std::vector<std::string>{"Copying", "FixingAspectRatio", "Verifying", "Done"}
               : std::vector<std::string>{"Copying", "Verifying", "Done"};
    EXPECT_EQ(events.Statuses(0), steps);
    const bool changed = std::string(c.scanned) != c.copied;
    const std::string told = std::string("EntryTypeChanged 0 ") + c.copied;
    EXPECT_EQ(events.EventsStartingWith("EntryTypeChanged"),
              changed ? std::vector<std::string>{told} : std::vector<std::string>{});
    if (changed) {
      // Told once the copy has been read, before its repair or read-back.
      const std::vector<std::string> all = events.EventsStartingWith("");
      std::vector<std::string> around;
      for (const std::string& line : all) {
        if (line.rfind("StepStarted 0 ", 0) == 0 || line == told) around.push_back(line);
      }
      ASSERT_GE(around.size(), 3u);
      EXPECT_EQ(around[0], "StepStarted 0 Copying");
      EXPECT_EQ(around[1], told);
      // The entry told carries what the note under the list follows.
      ASSERT_EQ(events.TypeChanges().size(), 1u);
      EXPECT_EQ(events.TypeChanges()[0].second.needsAspectFix,
                std::string(c.copied) == "Video (16:9*)");
    }
    // The list's entry keeps what the copy found.
    EXPECT_STREQ(FileTypeText(catalogue.entries[0]), c.copied);
    EXPECT_EQ(catalogue.entries[0].aspectSettled, changed);
    EXPECT_EQ(ReadFile(catalogue.entries[0].sourcePath), c.clip) << "the card is changed";
  }
}

// The scan's word stands when it was settled: the copy tests nothing again.
TEST_F(AspectSettledTest, ASettledEntryIsRepairedAsTheScanSaid) {
  FileEntry& entry =
      AddVideo("PRG001", "MOV001.MOD",
               ProgramStreamOf(kHead4By3 + kPastTheStart + SequenceDisplayExtension(720, 480)));
  entry.needsAspectFix = true;  // as the scan of the whole file would not have it
  RunJob();
  EXPECT_EQ(events.Statuses(0),
            (std::vector<std::string>{"Copying", "FixingAspectRatio", "Verifying", "Done"}));
  EXPECT_TRUE(events.EventsStartingWith("EntryTypeChanged").empty());
}

// The whole test takes the bytes the copy reads: the card is read once, and the copy
// once more from its own disk.
TEST_F(AspectSettledTest, TheCardIsReadOnce) {
  const std::string clip = ProgramStreamOf(kHead4By3 + PictureHeader() + Payload(8u << 20) +
                                           SequenceDisplayExtension(720, 480));
  FileEntry& entry = AddVideo("PRG001", "MOV001.MOD", clip);
  entry.needsAspectFix = true;
  entry.aspectSettled = false;
  const std::optional<std::uint64_t> before = test::BytesReadByThisProcess();
  const CopyJobSummary summary = RunJob();
  const std::optional<std::uint64_t> after = test::BytesReadByThisProcess();
  EXPECT_EQ(summary.done, 1);
  EXPECT_STREQ(FileTypeText(catalogue.entries[0]), "Video (4:3)");
  if (!before || !after) GTEST_SKIP() << "this system does not count the reads";
  EXPECT_LT(*after - *before, 2 * clip.size() + clip.size() / 4);
}

}  // namespace
}  // namespace camdrop
