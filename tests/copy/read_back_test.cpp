/*
 * Checks the comparison of a written file with the content it should hold: a size, a digest of the
 * source, and the bytes meant to differ from that source. Each test writes a file into a temporary
 * folder, describes what is expected of it and turns the outcome into one text through Said, so
 * status and reason are compared together. The patches are either built byte by byte or taken from
 * a real header repair. Progress and cancelling are observed through the callback.
 */
#include "copy/read_back.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "aspect/aspect_patch.h"
#include "support/digest_of.h"
#include "common/failure_reason.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using test::DigestOf;
using test::PatternedBytes;
using test::TempDir;

// Patches are placed on either side of multiples of this, and the expected progress moves in steps
// of it, so both depend on the read-back working in blocks of this size.
constexpr std::size_t kMiB = 1024 * 1024;

// How a read-back ended, as one text to compare.
std::string Said(const StepEnd& end) {
  switch (end.status) {
    case StepStatus::Done: return "done";
    case StepStatus::Cancelled: return "cancelled";
    case StepStatus::Failed: break;
  }
  return std::string("failed: ") + (end.reason != nullptr ? end.reason : "(no reason)");
}

const std::string kSame = "done";
const std::string kCancelled = "cancelled";
const std::string kDiffers = std::string("failed: ") + reason::kDiffers;
// The copy was written: the disk failed it.
const std::string kUnreadable = std::string("failed: ") + reason::kUnwritable;

ContentDigest DigestOfText(const std::string& bytes) {
  return DigestOf(bytes.data(), bytes.size());
}

// Takes the bytes by value, so the caller's original stays unchanged. Each offset must lie inside
// the text, since operator[] does not extend it.
std::string WithPatches(std::string bytes, const std::vector<BytePatch>& patches) {
  for (const BytePatch& p : patches) bytes[p.offset] = static_cast<char>(p.written);
  return bytes;
}

// A patch that turns the original byte at `offset` into its inverse.
BytePatch PatchAt(const std::string& original, std::uint64_t offset) {
  // Inverting flips all eight bits, so the patch is sure to change the byte: 0x00 becomes 0xFF.
  auto byte = static_cast<std::uint8_t>(original[offset]);
  return {offset, byte, static_cast<std::uint8_t>(~byte)};
}

TEST(ReadBackAndCompare, FindsEveryDifferenceFromWhatWasWritten) {
  const std::string original = PatternedBytes(3 * kMiB + 5);
  const BytePatch atEdge = PatchAt(original, kMiB - 1);
  const BytePatch pastEdge = PatchAt(original, kMiB);
  const BytePatch inLast = PatchAt(original, 3 * kMiB + 4);
  std::string changed = original;
  changed[2 * kMiB + 17] ^= 0x10;

  struct Case {
    const char* note;
    std::string onDisk;
    std::vector<BytePatch> patches;
    std::string result;
  };
  const Case cases[] = {
      {"the same bytes", original, {}, kSame},
      {"one byte changed", changed, {}, kDiffers},
      {"one byte short", original.substr(0, original.size() - 1), {}, kDiffers},
      {"one byte more", original + "x", {}, kDiffers},
      {"empty", "", {}, kDiffers},
      {"patched on both sides of a block edge and in the last block",
       WithPatches(original, {atEdge, pastEdge, inLast}),
       {atEdge, pastEdge, inLast},
       kSame},
      {"a patch that never reached the disk", original, {pastEdge}, kDiffers},
      {"a patched byte that was not asked for", WithPatches(original, {atEdge}), {}, kDiffers},
      {"a patch past the end of the file", original, {{original.size() + 2, 0, 1}}, kDiffers},
  };
  TempDir dir;
  // Size and digest describe the unpatched original in every case, so a patched file can only
  // match when its patches account for the changed bytes.
  const ExpectedContent base{original.size(), DigestOfText(original), {}};
  for (const auto& c : cases) {
    std::string path = dir.Write("MOV001001.MPG", c.onDisk);
    ExpectedContent expected = base;
    expected.patches = c.patches;
    EXPECT_EQ(Said(ReadBackAndCompare(path, expected, nullptr, nullptr)), c.result) << c.note;
  }
}

TEST(ReadBackAndCompare, ReportsProgressPerBlockAndStopsWhenCancelled) {
  TempDir dir;
  const std::string content = PatternedBytes(5 * kMiB / 2);
  const std::string path = dir.Write("MOV001001.MPG", content);
  const ExpectedContent expected{content.size(), DigestOfText(content), {}};

  std::vector<int> percents;
  auto record = [&](int p) { percents.push_back(p); };
  EXPECT_EQ(Said(ReadBackAndCompare(path, expected, record, nullptr)), kSame);
  // 2.5 MiB in blocks of 1 MiB: 40 after the first, 80 after the second, 100 after the last half
  // block, then 0 again at the end.
  EXPECT_EQ(percents, (std::vector<int>{0, 40, 80, 100, 0}));

  // Cancelled from another thread after the first block.
  percents.clear();
  CancelFlag cancel{0};
  auto cancelAt40 = [&](int p) {
    percents.push_back(p);
    // Joining the thread inside the callback makes sure the flag is set before reading goes on, so
    // 80 is never reported.
    if (p == 40) std::thread([&] { cancel = 1; }).join();
  };
  EXPECT_EQ(Said(ReadBackAndCompare(path, expected, cancelAt40, &cancel)), kCancelled);
  EXPECT_EQ(percents, (std::vector<int>{0, 40, 0}));
}

TEST(ReadBackAndCompare, ARepairedCopyComparesWithItsSourceThroughTheRepairsBytes) {
  TempDir dir;
  const std::string source = test::ReadFile(test::FixturePath("aspect/ps_4x3.mpg"));
  ASSERT_FALSE(source.empty());
  const std::string path = dir.Write("MOV001001.MPG.part", source);
  const PatchedHeaders repair = PatchSequenceHeaders(path, nullptr, nullptr).value;
  ASSERT_GT(repair.headersWritten, 0u);
  ASSERT_EQ(repair.patches.size(), repair.headersWritten) << "every header said 4:3";

  ExpectedContent expected{source.size(), DigestOfText(source), repair.patches};
  EXPECT_EQ(Said(ReadBackAndCompare(path, expected, nullptr, nullptr)), kSame);
  // Leaving out the last patch leaves one changed byte unexplained. The assertions above ensure
  // there is at least one patch, so size() - 1 cannot wrap around.
  expected.patches = std::span(repair.patches).first(repair.patches.size() - 1);
  EXPECT_EQ(Said(ReadBackAndCompare(path, expected, nullptr, nullptr)), kDiffers)
      << "a changed byte the repair did not tell of";
}

TEST(ReadBackAndCompare, AMissingFileIsUnreadable) {
  TempDir dir;
  EXPECT_EQ(Said(ReadBackAndCompare(dir.Path("missing.MPG"), {}, nullptr, nullptr)), kUnreadable);
}

}  // namespace
}  // namespace camdrop
