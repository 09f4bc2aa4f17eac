// The widescreen test and the repair read the video stream through the packets: headers
// that packets split are found, start codes in other streams are not, and every byte 3
// is written where it lies in the file.
#include "aspect/video_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "aspect/aspect_patch.h"
#include "aspect/sequence_header_search.h"
#include "aspect/video_headers.h"
#include "aspect/widescreen.h"
#include "support/fixtures.h"
#include "support/mpeg_builder.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using test::Bytes;
using test::SequenceHeaders;
using test::TempDir;

const std::string kSequenceHeaderCode = Bytes({0x00, 0x00, 0x01, 0xB3});

// Where the payload of the first PES packet of `streamId` begins, past `skip` more bytes.
std::size_t PayloadOf(const std::string& file, int streamId, std::size_t skip) {
  const std::string code = Bytes({0x00, 0x00, 0x01, static_cast<std::uint8_t>(streamId)});
  const std::size_t at = file.find(code);
  if (at == std::string::npos) return at;
  // MPEG-2 PES header: code, PES_packet_length, two flag bytes, PES_header_data_length.
  return at + 9 + static_cast<std::uint8_t>(file[at + 8]) + skip;
}

TEST(VideoStream, StartCodesInOtherStreamsAreLeftAlone) {
  struct PlantCase {
    const char* note;
    const char* fixture;
    int streamId;
    std::size_t skip;  // substream header
  };
  const PlantCase cases[] = {
      {"AC-3 in a DVD program stream", "aspect/dvd_4x3.mpg", 0xBD, 4},
      {"AC-3 in a program stream of small packs", "aspect/small_packets.mpg", 0xBD, 4},
      {"AC-3 in a transport stream", "demux/ts.ts", 0xBD, 0},
      {"MPEG audio in a transport stream", "demux/ts.ts", 0xC0, 0},
  };
  // A sequence header that says 4:3, as a widescreen camcorder's would.
  const std::string planted = kSequenceHeaderCode + Bytes({0x2D, 0x00, 0xF0, 0x23});
  for (const auto& c : cases) {
    TempDir dir;
    const std::string original = test::ReadFile(test::FixturePath(c.fixture));
    const std::size_t at = PayloadOf(original, c.streamId, c.skip) + 8;
    ASSERT_LT(at + planted.size(), original.size()) << c.note;
    if (c.fixture == std::string("demux/ts.ts")) {
      ASSERT_EQ(at / 188, (at + planted.size()) / 188) << c.note << ": planted within one packet";
    }
    std::string withCode = original;
    withCode.replace(at, planted.size(), planted);

    const std::string plain = dir.Write("plain.mpg", original);
    const std::string path = dir.Write("planted.mpg", withCode);
    EXPECT_EQ(IsMislabelledWidescreen(path), IsMislabelledWidescreen(plain)) << c.note;
    const StepResult<PatchedHeaders> expected = PatchSequenceHeaders(plain, nullptr, nullptr);
    const StepResult<PatchedHeaders> outcome = PatchSequenceHeaders(path, nullptr, nullptr);
    EXPECT_EQ(outcome.value.headersWritten, expected.value.headersWritten) << c.note;
    std::string expectedBytes = test::ReadFile(plain);
    expectedBytes.replace(at, planted.size(), planted);
    EXPECT_TRUE(test::ReadFile(path) == expectedBytes) << c.note;
  }
}

TEST(VideoStream, Mpeg1ProgramStreamIsNeverChanged) {
  TempDir dir;
  const std::string original = test::ReadFile(test::FixturePath("demux/mpeg1.mpg"));
  ASSERT_FALSE(SequenceHeaders(original).empty());
  const std::string path = dir.Write("clip.mpg", original);
  EXPECT_FALSE(IsMislabelledWidescreen(path));
  const StepResult<PatchedHeaders> outcome = PatchSequenceHeaders(path, nullptr, nullptr);
  EXPECT_EQ(outcome.status, StepStatus::Done);
  EXPECT_EQ(outcome.value.headersWritten, 0u);
  EXPECT_TRUE(test::ReadFile(path) == original);
}

// `ps`, an MPEG-2 program stream, with the stream id of every PES packet of `from` made
// `to`, found by walking its packs and packets.
std::string Renumbered(std::string ps, int from, int to) {
  std::size_t at = 0;
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(ps[i]); };
  while (at + 6 <= ps.size() && byte(at) == 0 && byte(at + 1) == 0 && byte(at + 2) == 1) {
    const int id = byte(at + 3);
    if (id == 0xBA) {
      at += 14 + (byte(at + 13) & 7u);
      continue;
    }
    if (id == from) ps[at + 3] = static_cast<char>(to);
    at += 6 + (std::size_t{byte(at + 4)} << 8 | byte(at + 5));
  }
  EXPECT_EQ(at, ps.size()) << "the walk did not reach the end";
  return ps;
}

// Video on a stream other than 0xE0 is tested and repaired as 0xE0 is.
TEST(VideoStream, EveryVideoStreamIsLookedAt) {
  TempDir dir;
  const std::string original = test::ReadFile(test::FixturePath("aspect/dvd_4x3.mpg"));
  const std::string plain = dir.Write("plain.mpg", original);
  ASSERT_TRUE(IsMislabelledWidescreen(plain));
  const StepResult<PatchedHeaders> expected = PatchSequenceHeaders(plain, nullptr, nullptr);
  ASSERT_GT(expected.value.headersWritten, 1u);
  const std::string repaired = test::ReadFile(plain);
  for (int id : {0xE1, 0xEF}) {
    SCOPED_TRACE(id);
    const std::string path = dir.Write("renumbered.mpg", Renumbered(original, 0xE0, id));
    EXPECT_TRUE(IsMislabelledWidescreen(path));
    EXPECT_EQ(PatchSequenceHeaders(path, nullptr, nullptr).value.headersWritten,
              expected.value.headersWritten);
    EXPECT_TRUE(test::ReadFile(path) == Renumbered(repaired, 0xE0, id));
  }
}

// Two video streams whose packets take turns: each stream's start codes are found in its
// own bytes, never in the end of one packet and the start of another stream's.
TEST(VideoStream, InterleavedVideoStreamsAreReadApart) {
  using test::Mpeg2PackHeader;
  using test::Mpeg2Pes;
  using test::Payload;
  using test::PictureHeader;
  using test::SequenceExtension;
  using test::SequenceHeader;
  const std::string gop = SequenceExtension() + PictureHeader() + Payload(40);
  const std::string first = SequenceHeader(720, 480, 2, 3) + gop + Bytes({0x00, 0x00});
  // 00 00 and then 01 B3 across the two streams: no header.
  const std::string fake = Bytes({0x01, 0xB3, 0x2D, 0x01, 0xE0, 0x24});
  const std::string second = fake + Payload(40) + SequenceHeader(720, 480, 2, 3) + gop;
  const std::string data = Mpeg2PackHeader() + Mpeg2Pes(0xE0, first) + Mpeg2Pes(0xE1, second) +
                           Mpeg2PackHeader() + Mpeg2Pes(0xE0, PictureHeader() + Payload(30));
  TempDir dir;
  const std::string path = dir.Write("two.mpg", data);
  EXPECT_TRUE(IsMislabelledWidescreen(path));
  const StepResult<PatchedHeaders> outcome = PatchSequenceHeaders(path, nullptr, nullptr);
  EXPECT_EQ(outcome.value.headersWritten, 2u);
  std::string expected = data;
  for (std::size_t at : SequenceHeaders(data)) {
    if (data.compare(at, 8, kSequenceHeaderCode + Bytes({0x2D, 0x01, 0xE0, 0x23})) == 0) {
      expected[at + 7] = 0x33;
    }
  }
  EXPECT_EQ(std::count(expected.begin(), expected.end(), '\x33') -
                std::count(data.begin(), data.end(), '\x33'),
            2);
  EXPECT_EQ(test::ReadFile(path), expected);
}

// Clips joined end to end, each ending in a program end code (as a camcorder's do; ffmpeg
// writes none): the headers of every clip are repaired, and nothing else.
TEST(VideoStream, JoinedClipsAreRepairedWhole) {
  TempDir dir;
  const std::string a =
      test::ReadFile(test::FixturePath("aspect/dvd_4x3.mpg")) + test::ProgramEndCode();
  const std::string b =
      test::ReadFile(test::FixturePath("aspect/ps_4x3.mpg")) + test::ProgramEndCode();
  const std::string pathA = dir.Write("a.mpg", a), pathB = dir.Write("b.mpg", b);
  const std::string joined = dir.Write("joined.mpg", a + b);
  const std::uint64_t headers = PatchSequenceHeaders(pathA, nullptr, nullptr).value.headersWritten +
                                PatchSequenceHeaders(pathB, nullptr, nullptr).value.headersWritten;
  ASSERT_GT(headers, 2u);
  const StepResult<PatchedHeaders> outcome = PatchSequenceHeaders(joined, nullptr, nullptr);
  EXPECT_EQ(outcome.value.headersWritten, headers);
  EXPECT_TRUE(test::ReadFile(joined) == test::ReadFile(pathA) + test::ReadFile(pathB));
}

// MPEG-1 packs may carry MPEG-2 video (ffmpeg's "mpeg" muxer makes them): the video tells.
TEST(VideoStream, Mpeg2VideoInMpeg1PacksIsTested) {
  TempDir dir;
  const std::string path =
      dir.Write("clip.mpg", test::ReadFile(test::FixturePath("aspect/mpeg1_packs_4x3.mpg")));
  EXPECT_TRUE(IsMislabelledWidescreen(path));
  EXPECT_FALSE(IsMislabelledWidescreen(
      dir.Write("mpeg1.mpg", test::ReadFile(test::FixturePath("demux/mpeg1.mpg")))));
}

TEST(VideoStream, PacketsAfterALongRunOfOtherBytes) {
  // More than one read of bytes before the first packet: the packets are looked for further
  // on, and each byte 3 is written where it lies.
  const struct {
    const char* note;
    const char* fixture;
    std::size_t junk;
  } cases[] = {
      {"pack header after three reads", "aspect/dvd_4x3.mpg", 3 * kVideoReadBlockSize + 5},
      {"transport stream after more than one read", "demux/ts.ts", 192 * 1024 + 156},
      {"192-byte packets after more than one read", "demux/m2ts.m2ts", 192 * 1024 + 156},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string clip = test::ReadFile(test::FixturePath(c.fixture));
    const std::string junk(c.junk, '\x02');
    const std::string plain = dir.Write("plain.mod", clip);
    const std::string path = dir.Write("late.mod", junk + clip);
    EXPECT_EQ(IsMislabelledWidescreen(path), IsMislabelledWidescreen(plain)) << c.note;
    const StepResult<PatchedHeaders> expected = PatchSequenceHeaders(plain, nullptr, nullptr);
    ASSERT_GT(expected.value.headersWritten, 0u) << c.note;
    EXPECT_EQ(PatchSequenceHeaders(path, nullptr, nullptr).value.headersWritten,
              expected.value.headersWritten)
        << c.note;
    EXPECT_TRUE(test::ReadFile(path) == junk + test::ReadFile(plain)) << c.note;
  }
}

// Damaged streams, where the walk looks for the next start code or sync byte byte by byte or
// through the block: the same headers whatever the size of the reads, so also where a
// search ends at the end of a block.
TEST(VideoStream, DamagedStreamsGiveTheSameHeadersWhateverTheReadSize) {
  TempDir dir;
  std::mt19937 random(7);
  for (const char* fixture : {"aspect/dvd_4x3.mpg", "aspect/small_packets.mpg",
                              "aspect/mpeg1_packs_4x3.mpg", "demux/ts.ts", "demux/m2ts.m2ts"}) {
    const std::string original = test::ReadFile(test::FixturePath(fixture));
    for (int round = 0; round < 25; ++round) {
      std::string data = original;
      for (unsigned k = random() % 40; k > 0; --k) {
        const std::size_t at = random() % data.size();
        switch (random() % 3) {
          case 0: data[at] = static_cast<char>(random()); break;
          case 1: data.erase(at, random() % 50); break;
          default:
            data.insert(at,
                        Bytes({0x00, 0x00, 0x01, static_cast<std::uint8_t>(0xB0 + random() % 16)}));
        }
      }
      const std::string path = dir.Write("damaged.mpg", data);
      std::vector<std::int64_t> expected;
      for (int block : {kVideoReadBlockSize, 1000, 61, 7, 5}) {
        SetVideoReadBlockSize(block);
        std::vector<std::int64_t> found;
        for (const SequenceHeaderAt& header : FindSequenceHeaders(path, nullptr, nullptr).headers) {
          found.push_back(header.byte3Offset);
        }
        if (block == kVideoReadBlockSize) expected = found;
        EXPECT_EQ(found, expected) << fixture << ", round " << round << ", reads of " << block;
      }
      SetVideoReadBlockSize(0);
    }
  }
}

// Records each start code and the bytes collected after it.
class Recorder final : public HeaderHandler {
 public:
  int BytesWanted(std::uint8_t code, std::int64_t valueOffset, int) override {
    events.push_back({code, valueOffset});
    return code == 0xB3 ? 4 : code == 0xB5 ? 1 : 0;
  }
  int Collected(const HeaderBytes& header) override {
    for (int i = 0; i < header.count; ++i) events.push_back({header.bytes[i], header.offsets[i]});
    return header.code == 0xB5 && header.count == 1 ? 2 : 0;
  }
  void CutShort(const HeaderBytes& header) override { events.push_back({-1, header.count}); }
  bool Done() override { return false; }

  std::vector<std::pair<int, std::int64_t>> events;
};

TEST(VideoStream, StartCodesAndHeadersSplitAnywhereAreFoundWhole) {
  const std::string stream =
      Bytes({0x00, 0x00, 0x00, 0x01, 0xB3, 0x16, 0x00, 0x90, 0x23}) +
      Bytes({0x00, 0x00, 0x01, 0xB5, 0x14, 0x8A, 0x00}) +  // sequence extension
      Bytes({0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0xB3}) +  // 00 is the value byte
      Bytes({0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0xB8, 0x00}) +
      Bytes({0x00, 0x00, 0x01, 0xB3, 0x16, 0x00});  // cut short
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.data());
  Recorder whole;
  VideoHeaderScanner wholeScan(whole);
  wholeScan.Feed(std::span(bytes, stream.size()), 1000);
  wholeScan.End();
  ASSERT_EQ(whole.events.front(), (std::pair<int, std::int64_t>{0xB3, 1004}));
  ASSERT_EQ(whole.events.back(), (std::pair<int, std::int64_t>{-1, 2}));
  for (std::size_t piece = 1; piece <= stream.size(); ++piece) {
    Recorder split;
    VideoHeaderScanner scan(split);
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      scan.Feed(std::span(bytes + at, std::min(piece, stream.size() - at)),
                1000 + static_cast<std::int64_t>(at));
    }
    scan.End();
    EXPECT_EQ(split.events, whole.events) << "pieces of " << piece;
  }
}

}  // namespace
}  // namespace camdrop
