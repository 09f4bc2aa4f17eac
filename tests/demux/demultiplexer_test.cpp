// Samples made by ffmpeg, split and compared with ffmpeg's own copy of each stream.
#include "demux/demultiplexer.h"

#include <gtest/gtest.h>

#include "demux_harness.h"
#include "support/fixtures.h"
#include "support/mpeg_builder.h"

namespace camdrop::test {
namespace {

std::string Fixture(const std::string& name) { return ReadFile(FixturePath("demux/" + name)); }

TEST(Demultiplex, SplitsFfmpegSamplesLikeFfmpeg) {
  struct Case {
    const char* input;
    Outputs expected;  // output name -> reference file
  } cases[] = {
      {"dvd.mpg", {{"dvd.m2v", "dvd.ref.m2v"}, {"dvd.ac3", "dvd.ref.ac3"}}},
      {"mpeg1.mpg", {{"mpeg1.m2v", "mpeg1.ref.m1v"}, {"mpeg1.m2a", "mpeg1.ref.mp2"}}},
      // In a transport stream private stream 1 is not split: AC-3 goes to "mpg".
      {"ts.ts", {{"ts.m2v", "ts.ref.m2v"}, {"ts.m2a", "ts.ref.mp2"}, {"ts.mpg", "ts.ref.ac3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TempDir dir;
    std::string input = Fixture(c.input);
    ASSERT_FALSE(input.empty());
    DemuxRun run = RunDemux(dir, input, {.inputName = c.input});
    EXPECT_FALSE(run.error);
    Outputs expected;
    for (const auto& [name, reference] : c.expected) expected[name] = Fixture(reference);
    ASSERT_EQ(run.outputs.size(), expected.size());
    for (const auto& [name, content] : expected) {
      EXPECT_TRUE(run.outputs[name] == content) << name << " differs from ffmpeg's copy";
    }
    EXPECT_EQ(ReadFile(run.inputPath), input);
  }
}

// A byte too many or too few inside one pack of a DVD-style file costs that pack at
// most: the packs after it, 2048 bytes each, are all found again.
TEST(Demultiplex, FindsTheNextPackAfterAShift) {
  std::string input = Fixture("dvd.mpg");
  std::string video = Fixture("dvd.ref.m2v"), audio = Fixture("dvd.ref.ac3");
  ASSERT_GT(input.size(), 20000u);
  const std::size_t damaged = 5 * 2048 + 700;
  struct Case {
    const char* note;
    std::string input;
  } cases[] = {
      {"one byte more", input.substr(0, damaged) + "\x55" + input.substr(damaged)},
      {"two bytes more", input.substr(0, damaged) + "\x55\x66" + input.substr(damaged)},
      {"three bytes more", input.substr(0, damaged) + "\x55\x66\x77" + input.substr(damaged)},
      {"one byte less", input.substr(0, damaged) + input.substr(damaged + 1)},
      {"a byte changed in a pack header", input.substr(0, 8 * 2048 + 3) + "\xBB" + input.substr(8 * 2048 + 4)},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    DemuxRun run = RunDemux(dir, c.input, {.inputName = "dvd.mpg"});
    EXPECT_FALSE(run.error);
    // Everything from the tenth pack on is untouched in the outputs' tails.
    std::size_t tail = video.size() - 10 * 2048;
    ASSERT_GE(run.outputs["dvd.m2v"].size(), tail);
    EXPECT_TRUE(run.outputs["dvd.m2v"].substr(run.outputs["dvd.m2v"].size() - tail) ==
                video.substr(video.size() - tail));
    EXPECT_GE(run.outputs["dvd.m2v"].size() + 2048, video.size());
    EXPECT_GE(run.outputs["dvd.ac3"].size() + 2048, audio.size());
  }
}

TEST(Demultiplex, NamesOutputsBesideTheInput) {
  TempDir dir;
  std::string video = Pattern(100, 1), priv = Pattern(50, 2);
  std::string input = Mpeg1PackHeader() + Mpeg1Packet(0xE0, video) + Mpeg1Packet(0xBD, priv);
  // The private stream's "mpg" would be the input itself.
  DemuxRun run = RunDemux(dir, input, {.inputName = "Clip.MPG"});
  EXPECT_EQ(run.outputs, (Outputs{{"Clip.m2v", video}, {"Clip-bd.mpg", priv}}));
  EXPECT_EQ(ReadFile(run.inputPath), input);
  run = RunDemux(dir, input, {.inputName = "v1.2/take"});
  EXPECT_EQ(run.outputs["v1.2"], "");  // the folder
  EXPECT_EQ(ReadFile(dir.Path("v1.2/take.m2v")), video);
  EXPECT_EQ(ReadFile(dir.Path("v1.2/take.mpg")), priv);
}

TEST(Demultiplex, ReportsAMissingInput) {
  TempDir dir;
  std::string path = dir.Path("gone.mod");
  try {
    Demultiplex(path, {}, nullptr, nullptr);
    FAIL() << "no error";
  } catch (const DemuxError& error) {
    EXPECT_EQ(std::string(error.what()), "Unable to open file " + path + " for reading.\n");
  }
}

}  // namespace
}  // namespace camdrop::test

namespace camdrop::test {
namespace {

// A video stream of several megabytes: its output is written in many blocks while the
// input is still being read.
std::string LongVideoStream(std::string& payloadOut) {
  std::string stream;
  for (int i = 0; i < 1500; ++i) {
    std::string payload = Payload(1800 + i % 200);
    payload[0] = static_cast<char>(i & 0x7F);  // every packet's bytes differ a little
    payloadOut += payload;
    stream += Mpeg2PackHeader() + Mpeg2Pes(0xE0, payload);
  }
  return stream + ProgramEndCode();
}

TEST(Demultiplex, LongStreamsAreWrittenWholeAndInOrder) {
  TempDir dir;
  std::string video;
  DemuxRun run = RunDemux(dir, LongVideoStream(video));
  ASSERT_FALSE(run.error) << *run.error;
  ASSERT_GT(video.size(), 2u * 1024 * 1024);
  EXPECT_TRUE(run.outputs["clip.m2v"] == video);
}

#ifndef _WIN32
// A full disk during a run is a fatal error naming the output, not a short file.
TEST(Demultiplex, AFullDiskEndsTheRunWithTheOutputsName) {
  TempDir dir;
  std::string video;
  std::string input = dir.Write("clip.mod", LongVideoStream(video));
  std::filesystem::create_symlink("/dev/full", dir.Path("clip.m2v"));
  try {
    Demultiplex(input, {}, nullptr, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const DemuxError& error) {
    EXPECT_EQ(std::string(error.what()), "Error writing to output file " + dir.Path("clip.m2v") + ".");
  }
}
#endif

}  // namespace
}  // namespace camdrop::test
