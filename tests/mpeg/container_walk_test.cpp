#include "mpeg/container_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mpeg/start_codes.h"
#include "support/mpeg_builder.h"
#include "support/temp_dir.h"

namespace camdrop {
namespace {

using namespace test;

// The video payload a walk hands on, checked to come in file order without a gap when
// the file is its own video stream.
class VideoRecorder final : public PayloadSink {
 public:
  explicit VideoRecorder(std::size_t stopAfter = SIZE_MAX) : stopAfter_(stopAfter) {}
  void Take(int slot, std::span<const std::uint8_t> bytes, std::int64_t offset) override {
    slots.push_back(slot);
    offsets.push_back(offset);
    starts.push_back(static_cast<std::int64_t>(video.size()));
    video.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  bool Wants(int streamId) const override { return mpeg::IsVideoStream(streamId); }
  bool Done() override { return video.size() >= stopAfter_; }

  std::string video;
  std::vector<int> slots;
  std::vector<std::int64_t> offsets;
  std::vector<std::int64_t> starts;  // of each piece in `video`

 private:
  std::size_t stopAfter_;
};

// A stream handed on as a card reader would, which can't be read from its start again.
class MemorySource final : public ReaderSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::int64_t Read(std::int64_t offset, std::uint8_t* to, std::size_t count) override {
    const auto at = static_cast<std::size_t>(offset);
    if (at >= bytes_.size()) return 0;
    const std::size_t n = std::min(count, bytes_.size() - at);
    std::memcpy(to, bytes_.data() + at, n);
    return static_cast<std::int64_t>(n);
  }
  void Consumed(std::int64_t) override {}
  std::int64_t Length() override { return static_cast<std::int64_t>(bytes_.size()); }

 private:
  std::string bytes_;
};

// A video elementary stream: a sequence header and pictures, no pack nor packet.
std::string ElementaryVideo(std::size_t size) {
  std::string video = SequenceHeader(720, 576, 2, 3) + SequenceExtension();
  while (video.size() < size) video += PictureHeader() + Payload(900);
  return video;
}

TEST(ContainerWalk, WalksWhatTheFileHolds) {
  const std::string video = Pattern(3000, 7), elementary = ElementaryVideo(5000);
  struct Case {
    const char* note;
    std::string file;
    Unpacketed unpacketed;
    int readBlock;
    bool onSource;  // read once, as a card's stream
    Container walked;
    std::string expected;
  } cases[] = {
      {"a program stream", ProgramStreamOf(video, 700), Unpacketed::kVideoStream, 1024, false,
       Container::kProgramStream, video},
      {"a transport stream", TsPackets(0x100, TsPesStart(0xE0, video)), Unpacketed::kNothing, 1024,
       false, Container::kTransportStream, video},
      {"a video stream, in blocks", elementary, Unpacketed::kVideoStream, 1000, false,
       Container::kVideoStream, elementary},
      {"a video stream in one block", elementary, Unpacketed::kVideoStream, 1 << 20, false,
       Container::kVideoStream, elementary},
      {"a video stream where none is wanted", elementary, Unpacketed::kNothing, 1000, false,
       Container::kNone, ""},
      {"a video stream read once: it can't be read again", elementary, Unpacketed::kVideoStream,
       1000, true, Container::kNone, ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    BitReader reader(c.readBlock);
    MemorySource source(c.file);
    if (c.onSource) {
      OpenReaderOnSource(reader, source, "the stream");
    } else {
      OpenReader(reader, dir.Write("clip.mpg", c.file));
    }
    VideoRecorder sink;
    const WalkSummary summary = WalkFile(reader, sink, {}, c.unpacketed);
    EXPECT_EQ(summary.walked, c.walked);
    EXPECT_EQ(summary.damaged, 0);
    EXPECT_TRUE(sink.video == c.expected) << sink.video.size() << " bytes";
    if (c.walked == Container::kVideoStream) {
      // Stream 0xE0 from the file's first byte, each piece with the offset where it lies.
      EXPECT_EQ(sink.offsets, sink.starts);
      EXPECT_EQ(sink.slots, std::vector<int>(sink.slots.size(), mpeg::kVideoStream0));
    }
  }
}

// The walk of a video stream stops once its sink is done, at the end of the block it is in.
TEST(ContainerWalk, VideoStreamStopsWhenTheSinkIsDone) {
  TempDir dir;
  const std::string elementary = ElementaryVideo(10000);
  BitReader reader(1000);
  OpenReader(reader, dir.Write("clip.m2v", elementary));
  VideoRecorder sink(1500);
  EXPECT_EQ(WalkFile(reader, sink, {}, Unpacketed::kVideoStream).walked, Container::kVideoStream);
  EXPECT_EQ(sink.video, elementary.substr(0, 2000));
}

// The messages of a walk: the kind of stream, the percentages without a progress callback,
// and each damaged place, counted in the summary.
TEST(ContainerWalk, TellsTheKindOfStreamAndTheDamage) {
  TempDir dir;
  const std::string video = Pattern(200, 3);
  PesFields packHeaderField;  // which no program stream may hold
  packHeaderField.extensionFlags = 0x40;
  const std::string file = Mpeg2PackHeader() + Mpeg2Pes(0xE0, video) +
                           Mpeg2Pes(0xE0, "x", packHeaderField) + Mpeg2Pes(0xE0, video);
  const std::string path = dir.Write("clip.mpg", file);
  BitReader reader;
  OpenReader(reader, path);
  std::vector<std::pair<WalkNote, std::string>> told;
  const WalkMessages messages = [&](WalkNote note, const std::string& text) {
    told.emplace_back(note, text);
  };
  VideoRecorder sink;
  const WalkSummary summary = WalkFile(reader, sink, {{}, nullptr, messages}, Unpacketed::kNothing);
  EXPECT_EQ(summary.walked, Container::kProgramStream);
  EXPECT_EQ(summary.damaged, 1);
  EXPECT_EQ(sink.video, video + video);
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told[0], std::make_pair(WalkNote::kPercent, std::string("100\r")));
  EXPECT_EQ(told[1], std::make_pair(WalkNote::kStreamKind,
                                    "\nFile " + path + " is an MPEG-2 Program Stream\n\n"));
  EXPECT_EQ(told[2].first, WalkNote::kDamage);
  EXPECT_EQ(told[2].second.find("damaged packet ("), 0u) << told[2].second;
}

}  // namespace
}  // namespace camdrop
