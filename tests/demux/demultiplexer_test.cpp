// Samples made by ffmpeg, split and compared with ffmpeg's own copy of each stream.
#include "demux/demultiplexer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

#include "demux_harness.h"
#include "mpeg/start_codes.h"
#include "platform/paths.h"
#include "support/fixtures.h"
#include "support/mpeg_builder.h"

namespace camdrop::test {
namespace {

std::string Fixture(const std::string& name) { return ReadFile(FixturePath("demux/" + name)); }

// As the program reads and writes, and with the small blocks and the one writer thread for
// every run that fuzzing takes (blocks of 1000 bytes and halves of 700 end inside packets).
TEST(Demultiplex, SplitsFfmpegSamplesLikeFfmpeg) {
  BackgroundWriter shared;
  const DemuxTuning tunings[] = {
      {},
      {.readBlock = 1000, .outputBlock = 2 * 700, .writer = &shared},
      {.readBlock = 64 * 1024, .outputBlock = 2 * 64 * 1024, .writer = &shared},
  };
  struct Case {
    const char* input;
    Outputs expected;  // output name -> reference file
  } cases[] = {
      {"dvd.mpg", {{"dvd.m2v", "dvd.ref.m2v"}, {"dvd.ac3", "dvd.ref.ac3"}}},
      {"mpeg1.mpg", {{"mpeg1.m2v", "mpeg1.ref.m1v"}, {"mpeg1.m2a", "mpeg1.ref.mp2"}}},
      // In a transport stream private stream 1 is not split: AC-3 goes to "mpg".
      {"ts.ts", {{"ts.m2v", "ts.ref.m2v"}, {"ts.m2a", "ts.ref.mp2"}, {"ts.mpg", "ts.ref.ac3"}}},
      // 192-byte packets: a time code before each, some of them holding a 0x47.
      {"m2ts.m2ts", {{"m2ts.m2v", "ts.ref.m2v"}, {"m2ts.m2a", "ts.ref.mp2"}}},
  };
  for (const DemuxTuning& tuning : tunings) {
    SCOPED_TRACE(tuning.readBlock);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.input);
      TempDir dir;
      std::string input = Fixture(c.input);
      ASSERT_FALSE(input.empty());
      DemuxRun run = RunDemux(dir, input, {.inputName = c.input, .tuning = tuning});
      EXPECT_FALSE(run.error);
      EXPECT_EQ(run.damage, std::vector<std::string>{});
      Outputs expected;
      for (const auto& [name, reference] : c.expected) expected[name] = Fixture(reference);
      ASSERT_EQ(run.outputs.size(), expected.size());
      for (const auto& [name, content] : expected) {
        EXPECT_TRUE(run.outputs[name] == content) << name << " differs from ffmpeg's copy";
      }
      EXPECT_EQ(ReadFile(run.inputPath), input);
    }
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
      {"a byte changed in a pack header",
       input.substr(0, 8 * 2048 + 3) + "\xBB" + input.substr(8 * 2048 + 4)},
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

// Whether `cut` is `whole` with one piece of at most `most` bytes taken out.
bool IsOnePieceShort(const std::string& cut, const std::string& whole, std::size_t most) {
  if (cut.size() >= whole.size() || whole.size() - cut.size() > most) return false;
  std::size_t head = 0;
  while (head < cut.size() && cut[head] == whole[head]) ++head;
  return cut.compare(head, std::string::npos, whole, whole.size() - (cut.size() - head)) == 0;
}

// A packet header that no program stream may hold, in the middle of a clip that ffmpeg
// muxed: it is told with where it lies and passed over to the next start code, and the
// streams go on after it: the audio whole, the video short of that packet's payload only.
TEST(Demultiplex, PassesOverADamagedPacketAndGoesOn) {
  struct Case {
    const char* input;
    const char* video;  // the reference of the video stream
    const char* audioName;
    const char* audio;
    const char* damage;                                    // as told
    std::function<void(std::string&, std::size_t)> spoil;  // the packet whose code is at `at`
  } cases[] = {
      {"mpeg1.mpg", "mpeg1.ref.m1v", "mpeg1.m2a", "mpeg1.ref.mp2",
       "invalid bits in an MPEG-1 packet header",
       [](std::string& input, std::size_t at) {
         // The byte after stuffing and buffer size: '0010' PTS, '0011' PTS and DTS, else
         // it must be 0x0F. '0001' is none of them.
         std::size_t b = at + 6;
         while (static_cast<std::uint8_t>(input[b]) == 0xFF) ++b;
         if ((static_cast<std::uint8_t>(input[b]) >> 6) == 1) b += 2;
         input[b] = static_cast<char>((input[b] & 0x0F) | 0x10);
       }},
      {"dvd.mpg", "dvd.ref.m2v", "dvd.ac3", "dvd.ref.ac3",
       "pack header field flag value not allowed in program streams",
       [](std::string& input, std::size_t at) {
         // PES_extension_flag, and pack_header_field_flag in the extension's flags, which
         // come after the PTS and DTS.
         ASSERT_EQ(static_cast<std::uint8_t>(input[at + 7]) & 0xC1, 0xC0);
         input[at + 7] = static_cast<char>(input[at + 7] | 0x01);
         input[at + 19] = 0x40;
       }},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    std::string input = Fixture(c.input);
    const std::size_t at = input.find(std::string("\x00\x00\x01\xE0", 4), input.size() / 2);
    ASSERT_NE(at, std::string::npos);
    const std::size_t packetLength =
        static_cast<std::uint8_t>(input[at + 4]) * 256u + static_cast<std::uint8_t>(input[at + 5]);
    c.spoil(input, at);
    DemuxRun run = RunDemux(dir, input, {.inputName = c.input});
    EXPECT_FALSE(run.error) << *run.error;
    ASSERT_EQ(run.damage.size(), 1u);
    EXPECT_EQ(run.damage[0].find(std::string("damaged packet (") + c.damage + ") at byte " +
                                 std::to_string(at) + "; went on at the start code at byte "),
              0u)
        << run.damage[0];
    const std::string video = Fixture(c.video);
    const std::string& videoOut =
        run.outputs[std::filesystem::path(c.input).stem().string() + ".m2v"];
    EXPECT_TRUE(IsOnePieceShort(videoOut, video, packetLength))
        << videoOut.size() << " bytes of " << video.size();
    EXPECT_TRUE(run.outputs[c.audioName] == Fixture(c.audio)) << "the audio is not whole";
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

// Bytes with no stream in them, the same on every run.
std::string Junk(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

bool EndsWith(const std::string& whole, const std::string& tail) {
  return tail.size() <= whole.size() &&
         whole.compare(whole.size() - tail.size(), tail.size(), tail) == 0;
}

// A stream is found where it is, whatever comes before it, and only there.
TEST(Demultiplex, FindsStreamsOnlyWhereTheyAre) {
  const std::string dvd = Fixture("dvd.mpg"), mpeg1 = Fixture("mpeg1.mpg"), ts = Fixture("ts.ts");
  const std::size_t block = 1 << 20;
  std::string fourSyncs;  // sync bytes 188 apart, one too few
  for (int i = 0; i < kTransportSyncRun - 1; ++i) fourSyncs += "\x47" + Junk(187, 7 + i);
  std::string noSync = Junk(4000, 9);
  std::replace(noSync.begin(), noSync.end(), '\x47', '\x46');
  struct Case {
    const char* note;
    std::string input;
    const char* kind;      // "Program", "Transport", or null for an error
    Outputs references;    // output name -> reference the output ends with
    std::size_t lost = 0;  // bytes of each stream that a cut may cost (its first pack or PES)
    std::string error;
  } cases[] = {
      {"program stream cut inside its first pack",
       dvd.substr(1000),
       "Program",
       {{"clip.m2v", "dvd.ref.m2v"}, {"clip.ac3", "dvd.ref.ac3"}},
       2048},
      {"MPEG-1 program stream cut inside a pack",
       mpeg1.substr(777),
       "Program",
       {{"clip.m2v", "mpeg1.ref.m1v"}, {"clip.m2a", "mpeg1.ref.mp2"}},
       16384},  // its first pack
      {"transport stream cut inside a packet",
       ts.substr(100),
       "Transport",
       {{"clip.m2v", "ts.ref.m2v"}, {"clip.m2a", "ts.ref.mp2"}, {"clip.mpg", "ts.ref.ac3"}},
       16384},
      {"a megabyte of junk and sync bytes before a program stream",
       Junk(block + 5000, 1) + fourSyncs + dvd,
       "Program",
       {{"clip.m2v", "dvd.ref.m2v"}, {"clip.ac3", "dvd.ref.ac3"}}},
      {"a pack start code across the end of the first block",
       Junk(block - 2, 2) + dvd,
       "Program",
       {{"clip.m2v", "dvd.ref.m2v"}, {"clip.ac3", "dvd.ref.ac3"}}},
      {"a transport stream's run of sync bytes across a block end",
       noSync.substr(0, 2000) + Junk(block - 2300, 3) + ts,
       "Transport",
       {{"clip.m2v", "ts.ref.m2v"}, {"clip.m2a", "ts.ref.mp2"}, {"clip.mpg", "ts.ref.ac3"}}},
      {"a JPEG still", Fixture("still.jpg"), nullptr, {}, 0, "Unknown file type."},
      {"random bytes", Junk(3 * block + 11, 4), nullptr, {}, 0, "Unknown file type."},
      {"four sync bytes only", fourSyncs + "\x46", nullptr, {}, 0, "Unknown file type."},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    DemuxRun run = RunDemux(dir, c.input);
    if (c.kind == nullptr) {
      EXPECT_EQ(run.error.value_or("(none)"), c.error);
      EXPECT_STREQ(run.reason.c_str(), reason::kDamaged);
      EXPECT_EQ(run.outputs, Outputs{});
      continue;
    }
    ASSERT_FALSE(run.error) << *run.error;
    EXPECT_NE(run.messages.find(std::string("MPEG-") +
                                (c.input == mpeg1.substr(777) ? "1 " : "2 ") + c.kind + " Stream"),
              std::string::npos)
        << run.messages;
    ASSERT_EQ(run.outputs.size(), c.references.size());
    for (const auto& [name, reference] : c.references) {
      std::string expected = Fixture(reference);
      const std::string& got = run.outputs[name];
      EXPECT_TRUE(EndsWith(expected, got)) << name << " is not a tail of " << reference;
      EXPECT_GE(got.size() + c.lost, expected.size()) << name;
    }
  }
}

// The names a demultiplexing of a copy could give its streams, and no other.
// The first `count` packets of PID `pid` of a transport stream of `packetSize`-byte packets,
// each with what comes before its sync byte.
std::string PacketsOfPid(const std::string& ts, int packetSize, int pid, int count) {
  const std::size_t before = static_cast<std::size_t>(packetSize - mpeg::kTransportPacketSize);
  std::string picked;
  for (std::size_t at = 0; at + static_cast<std::size_t>(packetSize) <= ts.size() && count > 0;
       at += static_cast<std::size_t>(packetSize)) {
    const auto* packet = reinterpret_cast<const std::uint8_t*>(ts.data() + at + before);
    if (packet[0] != 0x47 || ((packet[1] & 0x1F) << 8 | packet[2]) != pid) continue;
    picked += ts.substr(at, static_cast<std::size_t>(packetSize));
    --count;
  }
  return picked;
}

bool StartsWith(const std::string& whole, const std::string& head) {
  return head.size() <= whole.size() && whole.compare(0, head.size(), head) == 0;
}

// A transport stream too short for the run of sync bytes is taken as one when a sync byte
// begins every packet it holds; fewer than two, or one out of place, are not.
TEST(Demultiplex, SplitsTransportStreamsOfFewPackets) {
  const std::string ts = Fixture("ts.ts"), m2ts = Fixture("m2ts.m2ts"),
                    video = Fixture("ts.ref.m2v");
  struct Case {
    const char* note;
    std::string input;
    bool split;
  } cases[] = {
      {"three 188-byte packets", PacketsOfPid(ts, 188, 0x100, 3), true},
      {"three 192-byte packets", PacketsOfPid(m2ts, 192, 0x1011, 3), true},
      {"two 188-byte packets", PacketsOfPid(ts, 188, 0x100, 2), true},
      {"two 192-byte packets, the last cut short",
       PacketsOfPid(m2ts, 192, 0x1011, 2).substr(0, 300), true},
      {"one packet", PacketsOfPid(ts, 188, 0x100, 1), false},
      {"three packets and a byte with no sync", PacketsOfPid(ts, 188, 0x100, 3) + "\x46", false},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    DemuxRun run = RunDemux(dir, c.input);
    if (!c.split) {
      EXPECT_EQ(run.error.value_or("(none)"), "Unknown file type.");
      continue;
    }
    ASSERT_FALSE(run.error) << *run.error;
    EXPECT_NE(run.messages.find("MPEG-2 Transport Stream"), std::string::npos);
    ASSERT_EQ(run.outputs.size(), 1u);
    EXPECT_GT(run.outputs["clip.m2v"].size(), 100u);
    EXPECT_TRUE(StartsWith(video, run.outputs["clip.m2v"])) << "not the start of ffmpeg's video";
  }
}

// Clips joined end to end, each ending in a program end code, as a camcorder writes them:
// the streams of every clip, in order.
TEST(Demultiplex, SplitsJoinedClipsWhole) {
  const std::string clip = Fixture("dvd.mpg");
  TempDir dir;
  DemuxRun run = RunDemux(dir, clip + ProgramEndCode() + clip + ProgramEndCode());
  ASSERT_FALSE(run.error) << *run.error;
  EXPECT_TRUE(run.outputs["clip.m2v"] == Fixture("dvd.ref.m2v") + Fixture("dvd.ref.m2v"));
  EXPECT_TRUE(run.outputs["clip.ac3"] == Fixture("dvd.ref.ac3") + Fixture("dvd.ref.ac3"));
}

TEST(ExistingStreamFiles, ListsEveryNameARunCouldWrite) {
  TempDir dir;
  const char* present[] = {
      "clip.m2v",
      "clip.ac3",
      "clip.mpg",
      "clip-bd.mpg",
      "clip-bd81.ac3",
      "clip-bd8f.dts",
      "clip-bda3.pcm",
      "clip-bd90.mpg",
      "clip-e0.m2v",
      "clip-c0.m2a",
      // never written by a run
      "clip.m2v.part",
      "clip.m2v.0123456789abcdef.part",
      "clip-bd81.m2v",
      "clip-bd7f.mpg",
      "clip-e1.mpg",
      "clip-zz.mpg",
      "clip.txt",
      "clipper.m2v",
      "clip-BD81.ac3x",
      "other.m2v",
      "clip.mod",
  };
  for (const char* name : present) dir.Write(name, "x");
  std::vector<std::string> found = ExistingStreamFiles(dir.Path("clip.mod"));
  std::vector<std::string> names;
  for (const std::string& path : found)
    names.push_back(std::filesystem::path(path).filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"clip-bd.mpg", "clip-bd81.ac3", "clip-bd8f.dts",
                                             "clip-bd90.mpg", "clip-bda3.pcm", "clip-c0.m2a",
                                             "clip-e0.m2v", "clip.ac3", "clip.m2v", "clip.mpg"}));
  for (const std::string& path : found) EXPECT_EQ(platform::ParentFolder(path), dir.path());
  // The copy is never among its own streams, whatever the letter case.
  found = ExistingStreamFiles(dir.Path("clip.MPG"));
  EXPECT_EQ(std::count(found.begin(), found.end(), dir.Path("clip.mpg")), 0);
  EXPECT_EQ(std::count(found.begin(), found.end(), dir.Path("clip-bd.mpg")), 1);
}

// A temporary of an earlier run that was cut off is replaced, never taken as an output,
// and never written through (it may be a link to some other file).
TEST(Demultiplex, ReplacesTemporariesLeftByAnEarlierRun) {
  TempDir dir;
  dir.Write("clip.m2v.part", "an interrupted run's video, longer than nothing");
  dir.Write("clip.m2v.0123456789abcdef.part", "another interrupted run's video");
  dir.Write("clip.m2a.part", "a stream this run does not have");
  std::string outside = dir.Write("elsewhere/keep.txt", "not to be touched");
#ifndef _WIN32
  std::filesystem::create_symlink(outside, dir.Path("clip.ac3.part"));
#endif
  DemuxRun run = RunDemux(dir, Fixture("dvd.mpg"));
  ASSERT_FALSE(run.error) << *run.error;
  EXPECT_EQ(run.files, (std::vector<std::string>{"clip.m2v", "clip.ac3"}));
  EXPECT_TRUE(run.outputs["clip.m2v"] == Fixture("dvd.ref.m2v"));
  EXPECT_TRUE(run.outputs["clip.ac3"] == Fixture("dvd.ref.ac3"));
  EXPECT_EQ(run.outputs.count("clip.m2v.part") + run.outputs.count("clip.ac3.part") +
                run.outputs.count("clip.m2v.0123456789abcdef.part"),
            0u);
  EXPECT_EQ(run.outputs["clip.m2a.part"], "a stream this run does not have");
  EXPECT_EQ(ReadFile(outside), "not to be touched");
}

TEST(Demultiplex, ReportsAMissingInput) {
  TempDir dir;
  std::string path = dir.Path("gone.mod");
  const DemuxResult result = Demultiplex(path, {}, nullptr, nullptr);
  ASSERT_EQ(result.status, StepStatus::Failed) << "no error";
  EXPECT_EQ(result.message, "Unable to open file " + path + " for reading.");
  EXPECT_STREQ(result.reason, reason::kUnreadable);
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

}  // namespace
}  // namespace camdrop::test
