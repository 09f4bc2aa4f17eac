// The search walks a large file in parts side by side; wherever the parts meet, and on
// damaged or cut files, it must find what one walk from the start finds.
#include "aspect/sequence_header_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sstream>
#include <system_error>
#include <thread>
#include <string>
#include <vector>

#include "aspect/aspect_patch.h"
#include "support/fixtures.h"
#include "support/mpeg_builder.h"
#include "support/temp_dir.h"
#ifndef _WIN32
#include "../demux/child_process.h"
#include "support/address_space.h"
#endif

namespace camdrop {
namespace {

using test::Bytes;
using test::TempDir;

// Parts of any size, so that small files are split too.
struct Split {
  explicit Split(int parts) { SetSplitSearch({.mostParts = parts, .leastPartBytes = 1}); }
  ~Split() { SetSplitSearch({}); }
};

std::string Describe(const SequenceHeaderSearch& s) {
  std::ostringstream out;
  out << "opened " << s.read.opened << " readFailed " << s.read.readFailed << " cancelled "
      << s.cancelled << " cutShort " << s.cutShort << " headers";
  for (const SequenceHeaderAt& h : s.headers)
    out << " " << h.valueOffset << "/" << h.byte3Offset << "=" << int{h.byte3};
  return out.str();
}

std::string OneWalk(const std::string& path) {
  Split one(1);
  return Describe(FindSequenceHeaders(path, nullptr, nullptr));
}

// Every split of 2 to 24 parts gives the one walk's answer; returns the most parts that
// were joined.
int MostPartsJoined(const std::string& path) {
  const std::string expected = OneWalk(path);
  int most = 1;
  for (int parts = 2; parts <= 24; ++parts) {
    Split split(parts);
    const SequenceHeaderSearch found = FindSequenceHeaders(path, nullptr, nullptr);
    EXPECT_EQ(Describe(found), expected) << path << " in " << parts << " parts";
    most = std::max(most, found.parts);
  }
  return most;
}

std::string Fixture(const char* name) { return test::ReadFile(test::FixturePath(name)); }

TEST(SplitSearch, EveryJoinGivesTheOneWalksAnswer) {
  TempDir dir;
  // ffmpeg's files: DVD packs, packets that split headers, sequence display extensions.
  for (const char* name : {"aspect/dvd_4x3.mpg", "aspect/small_packets.mpg", "aspect/ps_4x3.mpg"}) {
    const std::string path = dir.Write("whole.mpg", Fixture(name));
    EXPECT_GE(MostPartsJoined(path), 8) << name << ": the parts were not joined";
  }
  // Clips joined end to end, each ending in a program end code: one walk reads them all.
  const std::string dvd4x3 = Fixture("aspect/dvd_4x3.mpg"), ps4x3 = Fixture("aspect/ps_4x3.mpg");
  const std::string joined = dvd4x3 + test::ProgramEndCode() + ps4x3 + test::ProgramEndCode();
  const std::string joinedPath = dir.Write("joined.mpg", joined);
  EXPECT_GE(MostPartsJoined(joinedPath), 8) << "joined clips: the parts were not joined";
  {
    Split one(1);
    EXPECT_EQ(FindSequenceHeaders(joinedPath, nullptr, nullptr).headers.size(),
              FindSequenceHeaders(dir.Write("a.mpg", dvd4x3), nullptr, nullptr).headers.size() +
                  FindSequenceHeaders(dir.Write("b.mpg", ps4x3), nullptr, nullptr).headers.size());
  }
  Split four(4);
  const SequenceHeaderSearch dvd =
      FindSequenceHeaders(test::FixturePath("aspect/dvd_4x3.mpg"), nullptr, nullptr);
  EXPECT_EQ(dvd.parts, 4);
  EXPECT_FALSE(dvd.headers.empty());
}

// Damage that the one walk stops at or steps over, and files cut off, also inside a header.
TEST(SplitSearch, DamagedAndCutFilesGiveTheOneWalksAnswer) {
  TempDir dir;
  const std::string dvd = Fixture("aspect/dvd_4x3.mpg");
  const std::string small = Fixture("aspect/small_packets.mpg");
  const std::size_t header = small.find(Bytes({0x00, 0x00, 0x01, 0xB3}), small.size() / 2);
  ASSERT_NE(header, std::string::npos);
  struct Case {
    const char* note;
    std::string data;
  } cases[] = {
      {"a program end code between packs",
       dvd.substr(0, 20 * 2048) + test::ProgramEndCode() + dvd.substr(20 * 2048)},
      {"junk between packs",
       dvd.substr(0, 30 * 2048) + std::string(3000, '\xFF') + dvd.substr(30 * 2048)},
      {"a pack cut short", dvd.substr(0, 25 * 2048 + 700) + dvd.substr(26 * 2048)},
      {"cut inside a header", small.substr(0, header + 6)},
      {"cut inside a pack", dvd.substr(0, dvd.size() - 1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    MostPartsJoined(dir.Write("damaged.mpg", c.data));
  }
}

// A program stream of 17 packs of the same size, with a pack start code inside the audio
// of pack 8, past the middle of the file, where the second of two parts would begin.
std::string FakePackStream() {
  std::string video;
  for (int gop = 0; gop < 4; ++gop) {
    video += Bytes({0x00, 0x00, 0x01, 0xB3, 0x2D, 0x01, 0xE0, 0x24, 0xFF, 0xFF, 0xE0, 0x00});
    for (int slice = 1; slice <= 30; ++slice)
      video += Bytes({0x00, 0x00, 0x01, slice}) + std::string(60, '\x55');
  }
  const std::string fakePack = Bytes({0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01});
  constexpr std::size_t kVideoPerPack = 500, kPacks = 17;
  std::string data;
  std::vector<std::size_t> packStarts;
  for (std::size_t p = 0; p < kPacks; ++p) {
    packStarts.push_back(data.size());
    const std::string piece = video.substr(p * kVideoPerPack % video.size(), kVideoPerPack);
    data += test::Mpeg2PackHeader() + test::Mpeg2Pes(0xE0, piece) +
            test::SubstreamPes(0x80, std::string(400, '\x11'));
  }
  const std::size_t packSize = packStarts[1];
  const std::size_t audio = packStarts[8] + packSize - 400 + 100;
  EXPECT_GT(audio, data.size() / 2);
  data.replace(audio, fakePack.size(), fakePack);
  return data;
}

// The walk before it steps over the pack start code in the audio, and the file is walked
// from its start.
TEST(SplitSearch, APackStartCodeInsideAPayloadIsNotTakenForAPack) {
  TempDir dir;
  const std::string path = dir.Write("fake_pack.mpg", FakePackStream());
  const std::string expected = OneWalk(path);
  Split two(2);
  const SequenceHeaderSearch found = FindSequenceHeaders(path, nullptr, nullptr);
  EXPECT_EQ(Describe(found), expected);
  EXPECT_EQ(found.parts, 1) << "a part began inside a payload";
  EXPECT_NE(expected.find(" headers "), std::string::npos);
}

// Headers handed on while the parts run: every one is in the answer, or all are taken back
// and the answer is the one walk's.
class EarlyRecord final : public EarlyHeaders {
 public:
  void Begin(int parts) override { taken.assign(static_cast<std::size_t>(parts), {}); }
  void Take(int part, const SequenceHeaderAt& header) override {
    taken[static_cast<std::size_t>(part)].push_back(header.byte3Offset);
  }
  void Undo() override { undone = true; }

  std::vector<std::vector<std::int64_t>> taken;
  bool undone = false;
};

// Small reads and a short reach past each part's end, so that parts of a few KiB hand on
// headers too.
struct ShortReach {
  explicit ShortReach(int parts) {
    SetSplitSearch({.mostParts = parts, .leastPartBytes = 1, .joinBytes = 2048});
    SetVideoReadBlockSize(512);
  }
  ~ShortReach() {
    SetSplitSearch({});
    SetVideoReadBlockSize(0);
  }
};

// Files whose parts hand headers on early: ffmpeg's, and one whose parts can't be joined.
struct EarlyCase {
  const char* name;
  std::string data;
};
std::vector<EarlyCase> EarlyCases() {
  return {{"dvd", Fixture("aspect/dvd_4x3.mpg")},
          {"small packets", Fixture("aspect/small_packets.mpg")},
          {"fake pack", FakePackStream()}};
}

TEST(SplitSearch, EarlyHeadersAreInTheAnswerOrAllTakenBack) {
  TempDir dir;
  std::size_t takenPastTheFirstPart = 0;
  for (const EarlyCase& c : EarlyCases()) {
    const std::string path = dir.Write("early.mpg", c.data);
    const std::string expected = OneWalk(path);
    for (int parts = 2; parts <= 12; ++parts) {
      SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(parts) + " parts");
      ShortReach reach(parts);
      EarlyRecord early;
      const SequenceHeaderSearch found = FindSequenceHeaders(path, nullptr, nullptr, &early);
      EXPECT_EQ(Describe(found), expected);
      if (early.undone) {
        EXPECT_EQ(found.parts, 1);
        continue;
      }
      for (std::size_t part = 0; part < early.taken.size(); ++part) {
        if (part > 0) takenPastTheFirstPart += early.taken[part].size();
        for (std::int64_t offset : early.taken[part]) {
          EXPECT_TRUE(
              std::any_of(found.headers.begin(), found.headers.end(),
                          [&](const SequenceHeaderAt& h) { return h.byte3Offset == offset; }))
              << "part " << part << " handed on a header at " << offset
              << " that is not in the answer";
        }
      }
    }
  }
  EXPECT_GT(takenPastTheFirstPart, 0u) << "only the first part handed headers on";
}

// The repair with headers written early, and taken back where the parts can't be joined,
// leaves the bytes (and the list of changed bytes) of the repair in one walk.
TEST(SplitSearch, TheRepairInPartsWritesWhatTheOneWalkWrites) {
  TempDir dir;
  for (const EarlyCase& c : EarlyCases()) {
    const std::string oneWalkPath = dir.Write("one.mpg", c.data);
    StepResult<PatchedHeaders> one;
    {
      Split single(1);
      one = PatchSequenceHeaders(oneWalkPath, nullptr, nullptr);
    }
    ASSERT_GT(one.value.headersWritten, 0u) << c.name;
    for (int parts = 2; parts <= 12; parts += 5) {
      SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(parts) + " parts");
      const std::string path = dir.Write("parts.mpg", c.data);
      ShortReach reach(parts);
      const StepResult<PatchedHeaders> split = PatchSequenceHeaders(path, nullptr, nullptr);
      EXPECT_EQ(test::ReadFile(path), test::ReadFile(oneWalkPath));
      EXPECT_EQ(split.value.headersWritten, one.value.headersWritten);
      EXPECT_EQ(split.status, StepStatus::Done);
      ASSERT_EQ(split.value.patches.size(), one.value.patches.size());
      for (std::size_t i = 0; i < one.value.patches.size(); ++i) {
        EXPECT_EQ(split.value.patches[i].offset, one.value.patches[i].offset);
        EXPECT_EQ(split.value.patches[i].original, one.value.patches[i].original);
      }
    }
  }
}

TEST(SplitSearch, ACancelledSearchInPartsWritesNothing) {
  TempDir dir;
  const std::string data = Fixture("aspect/dvd_4x3.mpg");
  const std::string path = dir.Write("cancelled.mpg", data);
  Split four(4);
  CancelFlag cancel{1};
  const StepResult<PatchedHeaders> outcome = PatchSequenceHeaders(path, nullptr, &cancel);
  EXPECT_EQ(outcome.status, StepStatus::Cancelled);
  EXPECT_EQ(outcome.value.headersWritten, 0u);
  EXPECT_EQ(test::ReadFile(path), data);
}

#ifndef _WIN32
// With no thread to be had, the one walk finds the headers on the calling thread.
TEST(SplitSearch, NoThreadToBeHadWalksOnTheCallingThread) {
  TempDir dir;
  const std::string path = dir.Write("video.mpg", Fixture("aspect/dvd_4x3.mpg"));
  const std::string expected = OneWalk(path);
  const std::string report = test::InChild([&]() -> std::string {
    Split four(4);
    // Stacks of ended threads are kept for new ones: threads that hold them until the
    // end leave none to reuse.
    std::atomic<bool> release{false};
    std::vector<std::thread> holders;
    for (int i = 0; i < 16; ++i) holders.emplace_back([&release] { release.wait(false); });
    if (!test::LimitAddressSpaceGrowth(2u << 20)) return "no limit";
    try {
      std::thread([] {}).join();
      return "a thread could still be started";
    } catch (const std::system_error&) {
    }
    const SequenceHeaderSearch found = FindSequenceHeaders(path, nullptr, nullptr);
    std::string answer = found.parts == 1 ? Describe(found) : "walked in parts";
    release = true;
    release.notify_all();
    for (std::thread& holder : holders) holder.join();
    return answer;
  });
  EXPECT_EQ(report, expected);
}
#endif

}  // namespace
}  // namespace camdrop
