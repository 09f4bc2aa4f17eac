#include "aspect/in_place_repair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "aspect/aspect_patch.h"
#include "aspect/sequence_header_search.h"
#include "aspect/video_stream.h"
#include "platform/file_times.h"
#include "support/fixtures.h"
#include "support/mpeg_builder.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using test::TempDir;

struct RepairCase {
  const char* fixture;
  std::uint64_t changes;
};

// The repair in place ends as the copy job's repair of a copy does, reads its blocks back
// from the disk (through the Windows build's unbuffered reads too), keeps the file's write
// time, and a second repair finds nothing to do: in one walk, and walked in parts of a few
// KiB, whose headers are written while the search goes on.
TEST(RepairInPlace, EndsAsTheCopysRepairAndASecondFindsNothingToDo) {
  const RepairCase cases[] = {
      {"aspect/ps_4x3.mpg", 4},              // display extensions with colour description
      {"aspect/dvd_4x3.mpg", 3},             // 2048-byte packs, AC-3 in private stream 1
      {"aspect/small_packets.mpg", 25},      // headers split by packets
      {"aspect/small_packets.ref.m2v", 25},  // the video stream alone
      {"aspect/mpeg1_packs_4x3.mpg", 5},     // MPEG-2 video in MPEG-1 packs
      {"demux/m2ts.m2ts", 3},                // 192-byte transport packets
  };
  for (const int parts : {1, 7}) {
    SCOPED_TRACE(parts);
    for (const RepairCase& c : cases) {
      SCOPED_TRACE(c.fixture);
      TempDir dir;
      const std::string original = test::ReadFile(test::FixturePath(c.fixture));
      ASSERT_FALSE(original.empty());
      const std::string copy = dir.Write("copy.mpg", original);
      const StepResult<PatchedHeaders> patched = PatchSequenceHeaders(copy, nullptr, nullptr);
      ASSERT_TRUE(patched.IsDone() && patched.value.headersWritten > 0);
      const std::string video = dir.Write("video.mpg", original);
      platform::FileTimes times{.creation = 0,
                                .lastAccess = 126227808000000000,
                                .lastWrite = 126227808000000000};  // 2001-01-01
      ASSERT_TRUE(platform::WriteTimes(video, times));

      SetSplitSearch({.mostParts = parts, .leastPartBytes = 1, .joinBytes = 2048});
      SetVideoReadBlockSize(512);
      const InPlaceRepair first = RepairInPlace(video, nullptr, nullptr);
      SetSplitSearch({});
      SetVideoReadBlockSize(0);
      EXPECT_EQ(first.status, InPlaceStatus::Repaired);
      EXPECT_EQ(first.changes, c.changes);
      EXPECT_EQ(first.rewritten, c.changes);
      EXPECT_TRUE(test::ReadFile(video) == test::ReadFile(copy));
      platform::FileTimes after;
      ASSERT_TRUE(platform::ReadTimes(video, after));
      EXPECT_EQ(after.lastWrite, times.lastWrite);

      const InPlaceRepair second = RepairInPlace(video, nullptr, nullptr);
      EXPECT_EQ(second.status, InPlaceStatus::NothingToDo);
      EXPECT_EQ(second.rewritten, 0u);
    }
  }
}

// Files it can't repair, and a repair cancelled before it starts: nothing written. Only
// MPEG-2 video is touched: in any other file the bytes of a sequence header and its
// extension are the file's own.
TEST(RepairInPlace, LeavesAloneWhatItCanNotRepair) {
  TempDir dir;
  const std::string clip = test::ReadFile(test::FixturePath("aspect/ps_4x3.mpg"));
  const std::string wide = test::ReadFile(test::FixturePath("aspect/small_packets.mpg"));
  const std::string mpeg2Header = test::SequenceHeader(720, 480, 2, 4) + test::SequenceExtension();
  const std::string mpeg1Header = test::SequenceHeader(352, 240, 2, 4) +
                                  test::Bytes({0x00, 0x00, 0x01, 0xB8, 0x00, 0x08, 0x00, 0x00});
  struct Case {
    const char* note;
    std::string bytes;  // empty: no file
    bool cancel;
    InPlaceStatus status;
  };
  const Case cases[] = {
      {"missing", "", false, InPlaceStatus::CannotOpen},
      {"not a video at all", "not a video at all", false, InPlaceStatus::NotMpeg2Video},
      {"a program stream without video", test::ReadFile(test::FixturePath("aspect/audio_only.mpg")),
       false, InPlaceStatus::NoHeaders},
      {"a text that holds a sequence header", "notes\n" + mpeg2Header + "\nmore notes\n", false,
       InPlaceStatus::NotMpeg2Video},
      {"data that begins like a video", test::Bytes({0x00, 0x00, 0x01, 0xB3}) + wide, false,
       InPlaceStatus::NotMpeg2Video},
      {"a ZIP's stored entry of a widescreen video",
       "PK\x03\x04" + std::string(26, '\x01') + "clip.mpg" + wide, false,
       InPlaceStatus::NotMpeg2Video},
      {"MPEG-1 program stream", test::ReadFile(test::FixturePath("demux/mpeg1.mpg")), false,
       InPlaceStatus::NotMpeg2Video},
      {"MPEG-1 video stream", test::ReadFile(test::FixturePath("demux/mpeg1.ref.m1v")), false,
       InPlaceStatus::NotMpeg2Video},
      {"MPEG-1 video in MPEG-2 packs",
       test::Mpeg2PackHeader() + test::Mpeg2Pes(0xE0, mpeg1Header + test::PictureHeader()) +
           test::ProgramEndCode(),
       false, InPlaceStatus::NotMpeg2Video},
      {"a JPEG", test::ReadFile(test::FixturePath("demux/still.jpg")), false,
       InPlaceStatus::NotMpeg2Video},
      {"cancelled", clip, true, InPlaceStatus::Cancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    const std::string path =
        c.bytes.empty() ? dir.Path("missing.mpg") : dir.Write("file.mpg", c.bytes);
    CancelFlag cancel{c.cancel ? 1 : 0};
    const InPlaceRepair repair = RepairInPlace(path, nullptr, &cancel);
    EXPECT_EQ(repair.status, c.status);
    EXPECT_EQ(repair.rewritten, 0u);
    if (!c.bytes.empty()) {
      EXPECT_TRUE(test::ReadFile(path) == c.bytes);
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  }
}

}  // namespace
}  // namespace camdrop
