// The repair seen through the demultiplexer: only the video stream's headers change, and
// every other stream comes out as it went in.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "aspect/aspect_patch.h"
#include "demux/demultiplexer.h"
#include "support/fixtures.h"
#include "support/mpeg_builder.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using test::SequenceHeaders;
using test::TempDir;

// An elementary stream as the repair should leave it: every header 16:9 with the frame
// rate of the first header that has one.
std::string Repaired(std::string stream) {
  int frameRate = 0;
  for (std::size_t at : SequenceHeaders(stream)) {
    if (frameRate == 0) frameRate = stream[at + 7] & 0x0F;
    stream[at + 7] = static_cast<char>(0x30 | frameRate);
  }
  return stream;
}

struct Stream {
  const char* extension;  // of the demultiplexer's output
  const char* reference;  // ffmpeg's copy of the stream
};

struct PacketCase {
  const char* note;
  const char* fixture;
  const char* video;
  std::vector<Stream> others;
};

TEST(VideoStream, RepairChangesOnlyTheVideoStreamsHeaders) {
  const PacketCase cases[] = {
      {"program stream whose packets split headers",
       "aspect/small_packets.mpg",
       "aspect/small_packets.ref.m2v",
       {{"ac3", "aspect/small_packets.ref.ac3"}}},
      {"DVD program stream", "demux/dvd.mpg", "demux/dvd.ref.m2v", {{"ac3", "demux/dvd.ref.ac3"}}},
      {"transport stream",
       "demux/ts.ts",
       "demux/ts.ref.m2v",
       {{"m2a", "demux/ts.ref.mp2"}, {"mpg", "demux/ts.ref.ac3"}}},
      // What ffmpeg's "mpeg" muxer makes of MPEG-2 video: its sequence extensions tell.
      {"MPEG-2 video in MPEG-1 packs", "aspect/mpeg1_packs_4x3.mpg", nullptr, {}},
      {"transport stream of 192-byte packets",
       "demux/m2ts.m2ts",
       "demux/ts.ref.m2v",
       {{"m2a", "demux/ts.ref.mp2"}}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string original = test::ReadFile(test::FixturePath(c.fixture));
    ASSERT_FALSE(original.empty()) << c.note;
    std::string video;
    if (c.video != nullptr) {
      video = test::ReadFile(test::FixturePath(c.video));
    } else {
      // No copy by ffmpeg: the demultiplexer's, of the file as it was.
      Demultiplex(dir.Write("plain.mod", original), nullptr, nullptr, nullptr);
      video = test::ReadFile(dir.Path("plain.m2v"));
    }
    const std::size_t headers = SequenceHeaders(video).size();
    ASSERT_GT(headers, 1u) << c.note;
    // .mod: the demultiplexer's .mpg output then keeps its plain name.
    const std::string path = dir.Write("clip.mod", original);

    const StepResult<PatchedHeaders> outcome = PatchSequenceHeaders(path, nullptr, nullptr);
    EXPECT_EQ(outcome.value.headersWritten, headers) << c.note;
    EXPECT_EQ(outcome.status, StepStatus::Done) << c.note;

    // One byte per header changed, and the streams are ffmpeg's, the video repaired.
    const std::string patched = test::ReadFile(path);
    ASSERT_EQ(patched.size(), original.size()) << c.note;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < original.size(); ++i) changed += patched[i] != original[i];
    EXPECT_EQ(changed, headers) << c.note;
    Demultiplex(path, nullptr, nullptr, nullptr);
    EXPECT_TRUE(test::ReadFile(dir.Path("clip.m2v")) == Repaired(video)) << c.note;
    for (const auto& other : c.others) {
      EXPECT_TRUE(test::ReadFile(dir.Path(std::string("clip.") + other.extension)) ==
                  test::ReadFile(test::FixturePath(other.reference)))
          << c.note << ": " << other.extension;
    }
  }
  // The first case is the one it claims to be: packets split some of its start codes.
  const std::string file = test::ReadFile(test::FixturePath("aspect/small_packets.mpg"));
  const std::string video = test::ReadFile(test::FixturePath("aspect/small_packets.ref.m2v"));
  EXPECT_LT(SequenceHeaders(file).size(), SequenceHeaders(video).size());
}

}  // namespace
}  // namespace camdrop
