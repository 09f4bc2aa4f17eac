/*
 * Checks the in-place patch of MPEG sequence headers by writing small videos to a temporary
 * folder, patching them and comparing the whole file with the expected bytes. Most inputs are
 * built from header and payload helpers, and one is a fixture made by ffmpeg. The tests also
 * follow the result's status and header count, the percents passed to the progress callback, and
 * the cancel flag, which a callback can set while the patch runs. HeaderByte3Offsets finds the
 * expected positions by its own plain search, so the patch is not checked against itself.
 */
#include "aspect/aspect_patch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "aspect/widescreen.h"
#include "common/failure_reason.h"
#include "support/fixtures.h"
#include "support/mpeg_builder.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using test::Bytes;
using test::Payload;
using test::PictureHeader;
using test::SequenceDisplayExtension;
using test::SequenceHeader;
using test::TempDir;

// Offsets of byte 3 of every 00 00 01 B3 in `data`.
std::vector<std::size_t> HeaderByte3Offsets(const std::string& data) {
  std::vector<std::size_t> offsets;
  const std::string code = Bytes({0x00, 0x00, 0x01, 0xB3});
  // A start code can't overlap the next one, so the search resumes 4 bytes on.
  for (std::size_t at = data.find(code); at != std::string::npos; at = data.find(code, at + 4)) {
    // Byte 3 counts from after the 4-byte start code, past three bytes of width and height: 4 + 3
    // = 7. A header cut off before it has no offset to give.
    if (at + 7 < data.size()) offsets.push_back(at + 7);
  }
  return offsets;
}

struct PatchCase {
  const char* note;
  std::string before;
  std::string after;
  // Counts headers written, including those whose byte stays the same, but not those that end
  // before byte 3.
  std::uint64_t headers;
};

TEST(PatchSequenceHeaders, Cases) {
  const std::string gop = PictureHeader() + Payload(500);
  // The last two SequenceHeader arguments share byte 3, aspect in the high four bits and frame
  // rate in the low four: 2 and 4 give 0x24, patched to 0x34. The first non-zero rate is carried
  // to the headers after it, while an earlier header with rate 0 keeps its 0.
  const PatchCase cases[] = {
      {"4:3 at 29.97 becomes 16:9",
       SequenceHeader(720, 480, 2, 3) + SequenceDisplayExtension(540, 480) + gop +
           SequenceHeader(720, 480, 2, 3) + gop,
       SequenceHeader(720, 480, 3, 3) + SequenceDisplayExtension(540, 480) + gop +
           SequenceHeader(720, 480, 3, 3) + gop,
       2},
      {"the first header's frame rate for all",
       SequenceHeader(720, 480, 2, 3) + gop + SequenceHeader(720, 480, 2, 4) + gop,
       SequenceHeader(720, 480, 3, 3) + gop + SequenceHeader(720, 480, 3, 3) + gop, 2},
      {"frame rate from the first non-zero header",
       SequenceHeader(720, 480, 2, 0) + gop + SequenceHeader(720, 480, 2, 4) + gop +
           SequenceHeader(720, 480, 2, 3),
       SequenceHeader(720, 480, 3, 0) + gop + SequenceHeader(720, 480, 3, 4) + gop +
           SequenceHeader(720, 480, 3, 4),
       3},
      {"already 16:9: written again", SequenceHeader(720, 480, 3, 3) + gop,
       SequenceHeader(720, 480, 3, 3) + gop, 1},
      {"00 00 00 01 B3", Bytes({0x00}) + SequenceHeader(720, 576, 2, 3),
       Bytes({0x00}) + SequenceHeader(720, 576, 3, 3), 1},
      {"no sequence header", gop + SequenceDisplayExtension(540, 480),
       gop + SequenceDisplayExtension(540, 480), 0},
      {"ends two bytes after a start code",
       SequenceHeader(720, 480, 2, 4) + gop + Bytes({0x00, 0x00, 0x01, 0xB3, 0x2D, 0x01}),
       SequenceHeader(720, 480, 3, 4) + gop + Bytes({0x00, 0x00, 0x01, 0xB3, 0x2D, 0x01}), 1},
      {"ends right after a later header's sizes: left alone, the file keeps its length",
       SequenceHeader(720, 480, 2, 4) + gop + Bytes({0x00, 0x00, 0x01, 0xB3, 0x2D, 0x01, 0xE0}),
       SequenceHeader(720, 480, 3, 4) + gop + Bytes({0x00, 0x00, 0x01, 0xB3, 0x2D, 0x01, 0xE0}), 1},
      {"ends before byte 3 of the first header", Bytes({0x00, 0x00, 0x01, 0xB3, 0x2D, 0x01, 0xE0}),
       Bytes({0x00, 0x00, 0x01, 0xB3, 0x2D, 0x01, 0xE0}), 0},
  };
  TempDir dir;
  for (const auto& c : cases) {
    std::string path = dir.Write("MOV001001.MPG", c.before);
    std::vector<int> percents;
    StepResult<PatchedHeaders> outcome = PatchSequenceHeaders(
        path, [&](int p) { percents.push_back(p); }, nullptr);
    // A file without any complete header is still Done, with a count of 0.
    EXPECT_EQ(outcome.status, StepStatus::Done) << c.note;
    EXPECT_EQ(outcome.value.headersWritten, c.headers) << c.note;
    EXPECT_EQ(test::ReadFile(path), c.after) << c.note;
    // Stops the test here when nothing was reported, since front() on an empty vector is
    // undefined.
    ASSERT_FALSE(percents.empty()) << c.note;
    EXPECT_EQ(percents.front(), 0) << c.note;
    for (std::size_t i = 1; i < percents.size(); ++i) EXPECT_LE(percents[i], 100) << c.note;
  }
}

TEST(PatchSequenceHeaders, ProgressAndCutOffFile) {
  TempDir dir;
  // Headers at 0 and 1000 of 2000 bytes, then one cut off after its start code.
  std::string data =
      SequenceHeader(720, 480, 2, 4) + Payload(988) + SequenceHeader(720, 480, 2, 4) + Payload(988);
  std::vector<int> percents;
  PatchSequenceHeaders(
      dir.Write("a.mpg", data), [&](int p) { percents.push_back(p); }, nullptr);
  // Percents may fall back: the complete file ends its reports with 0, the cut-off one below with
  // 99.
  EXPECT_EQ(percents, (std::vector<int>{0, 0, 50, 0}));

  percents.clear();
  // Five bytes: the start code and one byte of the sizes, so byte 3 is missing.
  data += Bytes({0x00, 0x00, 0x01, 0xB3, 0x2D});
  PatchSequenceHeaders(
      dir.Write("b.mpg", data), [&](int p) { percents.push_back(p); }, nullptr);
  EXPECT_EQ(percents, (std::vector<int>{0, 0, 50, 99})) << "the bar keeps its last percent";
}

TEST(PatchSequenceHeaders, Cancel) {
  TempDir dir;
  const std::string data =
      SequenceHeader(720, 480, 2, 4) + Payload(100) + SequenceHeader(720, 480, 2, 4);
  // Set before the call, so the patch has to stop without writing although the file opens
  // normally.
  CancelFlag cancel{1};
  std::vector<int> percents;
  std::string path = dir.Write("before.mpg", data);
  const StepResult<PatchedHeaders> before = PatchSequenceHeaders(
      path, [&](int p) { percents.push_back(p); }, &cancel);
  EXPECT_EQ(before.status, StepStatus::Cancelled);
  EXPECT_EQ(before.value.headersWritten, 0u);
  EXPECT_EQ(percents, (std::vector<int>{0, 0}));
  EXPECT_EQ(test::ReadFile(path), data);

  // Cancelled once the first header has been found: nothing is written, not even it.
  cancel = 0;
  path = dir.Write("during.mpg", data);
  StepResult<PatchedHeaders> outcome = PatchSequenceHeaders(
      path,
      [&](int p) {
        // The header at offset 0 reports 0 percent, so the flag is set only at the second one, at
        // offset 112 of 124. By then the first is known, and the unchanged file shows that finding
        // a header does not write it at once.
        if (p == 0) return;
        cancel = 1;
      },
      &cancel);
  EXPECT_EQ(outcome.status, StepStatus::Cancelled);
  EXPECT_EQ(outcome.value.headersWritten, 0u);
  EXPECT_EQ(test::ReadFile(path), data);
}

TEST(PatchSequenceHeaders, MissingOrReadOnlyFileIsLeftAlone) {
  TempDir dir;
  int calls = 0;
  const StepResult<PatchedHeaders> missing = PatchSequenceHeaders(
      dir.Path("missing.mpg"), [&](int) { ++calls; }, nullptr);
  EXPECT_EQ(missing.status, StepStatus::Failed);
  EXPECT_STREQ(missing.reason, reason::kUnwritable);
  // Progress starts only once the file could be opened for writing, so a failed open leaves the
  // callback uncalled.
  EXPECT_EQ(calls, 0);

  const std::string data = SequenceHeader(720, 480, 2, 4) + Payload(100);
  std::string path = dir.Write("MOV001.MOD", data);
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  // Mode "r+b" asks for write access without truncating, so this probe leaves the data intact.
  // Where it succeeds, the permissions don't bind this user and the failure can't be provoked.
  if (std::FILE* f = std::fopen(path.c_str(), "r+b")) {
    std::fclose(f);
    GTEST_SKIP() << "this user may write read-only files (root)";
  }
  const StepResult<PatchedHeaders> readOnly = PatchSequenceHeaders(
      path, [&](int) { ++calls; }, nullptr);
  EXPECT_EQ(readOnly.status, StepStatus::Failed);
  EXPECT_STREQ(readOnly.reason, reason::kUnwritable);
  EXPECT_EQ(readOnly.value.headersWritten, 0u);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(test::ReadFile(path), data);
}

TEST(PatchSequenceHeaders, HeadersAcrossRefills) {
  // Headers lying across offsets 64 KiB apart and then twice as far each time, up to 5 MiB
  // apart, each cut at a different byte: across the ends of reads of many sizes. Each
  // byte 3 lands where it lies.
  std::string data;
  std::size_t end = 0, size = 64 * 1024;
  // Each header starts `before` bytes ahead of its boundary: with 1 only the first zero lies
  // before it, with 7 byte 3 is the first byte after it, with 8 the last one before it.
  for (std::size_t before = 1; before <= 8; ++before) {
    end += size;
    size = std::min<std::size_t>(size * 2, 5 * 1024 * 1024);
    // The payload fills the gap up to the header's start: 65536 - 1 - 0 = 65535 bytes in the first
    // round. Each step is far longer than a header, so the subtraction can't wrap below zero.
    data += Payload(end - before - data.size()) + SequenceHeader(720, 480, 2, 4);
  }
  TempDir dir;
  std::string path = dir.Write("long.mpg", data);
  std::vector<std::size_t> offsets = HeaderByte3Offsets(data);
  // Also catches a payload that happens to contain a start code, which would spoil the expected
  // bytes.
  ASSERT_EQ(offsets.size(), 8u);
  // Both the progress callback and the cancel flag may be null.
  EXPECT_EQ(PatchSequenceHeaders(path, nullptr, nullptr).value.headersWritten, 8u);
  std::string expected = data;
  for (std::size_t at : offsets) expected[at] = 0x34;
  // Compared inside EXPECT_TRUE so that a mismatch doesn't print two strings of about 13 MiB.
  EXPECT_TRUE(test::ReadFile(path) == expected);
}

TEST(PatchSequenceHeaders, FfmpegProgramStreamChangesOnlyByte3OfEachHeader) {
  const std::string original = test::ReadFile(test::FixturePath("aspect/ps_4x3.mpg"));
  ASSERT_GT(original.size(), 10000u);
  TempDir dir;
  std::string path = dir.Write("ps.mpg", original);
  // ffmpeg writes a display width equal to the coded one.
  EXPECT_FALSE(IsMislabelledWidescreen(path));
  // The patch doesn't depend on the widescreen test: that has just answered false, and the headers
  // are rewritten all the same.
  const StepResult<PatchedHeaders> outcome = PatchSequenceHeaders(path, nullptr, nullptr);
  EXPECT_GT(outcome.value.headersWritten, 0u);
  EXPECT_EQ(outcome.status, StepStatus::Done);

  const std::string patched = test::ReadFile(path);
  // The loop below indexes both strings by the original's size, so equal lengths must be certain
  // first.
  ASSERT_EQ(patched.size(), original.size());
  std::vector<std::size_t> offsets = HeaderByte3Offsets(original);
  ASSERT_EQ(offsets.size(), 4u);
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < original.size(); ++i) {
    if (patched[i] != original[i]) changed.push_back(i);
  }
  // Both lists ascend, so equality proves two things at once: every header's byte 3 changed, and
  // no other byte did.
  EXPECT_EQ(changed, offsets);
  for (std::size_t at : offsets) {
    EXPECT_EQ(static_cast<unsigned char>(original[at]), 0x24u);
    EXPECT_EQ(static_cast<unsigned char>(patched[at]), 0x34u);
  }
}

}  // namespace
}  // namespace camdrop
