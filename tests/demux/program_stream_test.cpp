// Program streams built packet by packet, for the cases no encoder makes on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "demux_harness.h"
#include "support/mpeg_builder.h"
#include "support/temporaries.h"

namespace camdrop::test {
namespace {

// Streams 0xE0 and 0xC0 and the private stream 1 substreams 0x80, 0xA0, 0x88 and 0x90 each get a
// file. Substream 0x20, the second video and audio streams 0xE1 and 0xC1, the padding 0xBE and the
// stream 0xBF get none. The outputs are compared as a whole, so a file too many fails the test
// just as a missing one does.
TEST(ProgramStream, SplitsAnMpeg2StreamByStreamAndSubstream) {
  std::string v1 = Pattern(300, 1), v2 = Pattern(40, 2), v3 = Pattern(500, 3);
  std::string ac3 = Pattern(100, 4), pcm = Pattern(90, 5), dts = Pattern(80, 6);
  std::string other = Pattern(70, 7), audio = Pattern(60, 8);
  // v1 is parted from v2 by other streams and a pack header, v2 from v3 by a pack header alone.
  // The video comes out as v1 + v2 + v3 only if a new pack goes on with the same output instead of
  // beginning it afresh.
  std::string input =
      Mpeg2PackHeader(7) + SystemHeader({0xE0, 0xC0, 0xBD}) +
      Mpeg2Pes(0xE0, v1, {.ptsDtsFlags = 3}) + SubstreamPes(0x80, ac3) + SubstreamPes(0xA0, pcm) +
      SubstreamPes(0x20, Pattern(50, 9)) + SubstreamPes(0x88, dts) + SubstreamPes(0x90, other) +
      Mpeg2Pes(0xC0, audio) + Mpeg2Pes(0xC1, Pattern(30, 10)) + Mpeg2Pes(0xE1, Pattern(30, 11)) +
      PlainPes(0xBE, std::string(40, '\xFF')) + PlainPes(0xBF, Pattern(30, 12)) +
      Mpeg2PackHeader() + Mpeg2Pes(0xE0, v2) + Mpeg2PackHeader(3) + Mpeg2Pes(0xE0, v3) +
      ProgramEndCode() + Mpeg2Pes(0xE0, Pattern(20, 13));  // after the end code: not read
  TempDir dir;
  DemuxRun run = RunDemux(dir, input);
  EXPECT_FALSE(run.error);
  EXPECT_EQ(run.outputs, (Outputs{{"clip.m2v", v1 + v2 + v3},
                                  {"clip.ac3", ac3},
                                  {"clip.pcm", pcm},
                                  {"clip.dts", dts},
                                  {"clip.mpg", other},
                                  {"clip.m2a", audio}}));
  // The whole text is compared, so the stream type has to be told once although three pack headers
  // are read.
  EXPECT_EQ(run.messages, "\nFile " + run.inputPath + " is an MPEG-2 Program Stream\n\n");
}

// Every optional field of the PES header, each in a packet of its own, followed by a
// packet that shows where the reading went on.
TEST(ProgramStream, PassesOverEveryOptionalHeaderField) {
  struct Case {
    const char* note;
    // The extension flags of the last case, 0xB1, are 0x80, 0x30 and 0x01 of the cases before it
    // put together. 0x40 is left out because it announces a pack header field, which makes the
    // packet a damaged one.
    PesFields fields;
  } cases[] = {
      {"no time stamps", {.ptsDtsFlags = 0}},
      {"PTS", {.ptsDtsFlags = 2}},
      {"PTS and DTS", {.ptsDtsFlags = 3}},
      {"PTS, DTS and header stuffing", {.ptsDtsFlags = 3, .stuffing = 9}},
      {"ESCR", {.escr = true}},
      {"ES rate", {.esRate = true}},
      {"trick mode", {.trickMode = true}},
      {"copy info", {.copyInfo = true}},
      {"CRC", {.crc = true}},
      {"extension, private data", {.extensionFlags = 0x80}},
      {"extension, counter and P-STD", {.extensionFlags = 0x30}},
      {"extension 2", {.extensionFlags = 0x01, .extensionFieldLength = 5}},
      {"everything",
       {.ptsDtsFlags = 3,
        .escr = true,
        .esRate = true,
        .trickMode = true,
        .copyInfo = true,
        .crc = true,
        .extensionFlags = 0xB1,
        .extensionFieldLength = 127,
        .stuffing = 2}},
  };
  TempDir dir;
  std::string payload = Pattern(200, 20), tail = Pattern(50, 21);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    // The tail follows with no pack header between. A header length that is off by even one byte
    // then shows as payload bytes lost or added, or as a tail that isn't found.
    DemuxRun run = RunDemux(dir, Mpeg2PackHeader() + Mpeg2Pes(0xE0, payload, c.fields) +
                                     Mpeg2Pes(0xE0, tail) + ProgramEndCode());
    EXPECT_EQ(run.outputs, (Outputs{{"clip.m2v", payload + tail}}));
  }
}

// MPEG-1 packets have no flag bytes: stuffing, STD buffer and time stamps are told apart by the
// leading bits of each header byte, so the cases try them alone and together. Private stream 1
// isn't divided into substreams here. Its payload is expected in clip.mpg from the first byte on,
// with none taken as a substream number.
TEST(ProgramStream, ReadsMpeg1PacketHeaders) {
  struct Case {
    const char* note;
    int streamId;
    Mpeg1Fields fields;
    const char* output;
  } cases[] = {
      {"no time stamps", 0xE0, {}, "clip.m2v"},
      {"stuffing", 0xE0, {.stuffing = 16}, "clip.m2v"},
      {"STD buffer", 0xE0, {.stdBuffer = true}, "clip.m2v"},
      {"PTS", 0xC0, {.timeStamps = 2}, "clip.m2a"},
      {"PTS and DTS", 0xE0, {.timeStamps = 3}, "clip.m2v"},
      {"all", 0xE0, {.stuffing = 2, .stdBuffer = true, .timeStamps = 3}, "clip.m2v"},
      {"private stream 1 whole", 0xBD, {.timeStamps = 2}, "clip.mpg"},
  };
  TempDir dir;
  std::string payload = Pattern(150, 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    // The packets of 0xE1 and 0xBE stand between two packets of the stream under test. Their bytes
    // must not get into its output, and passing over them must end exactly at the start of the
    // "tail" packet.
    std::string input = Mpeg1PackHeader() + SystemHeader({0xE0, 0xC0}) +
                        Mpeg1Packet(c.streamId, payload, c.fields) +
                        Mpeg1Packet(0xE1, Pattern(20, 31)) + PlainPes(0xBE, "\xFF\xFF") +
                        Mpeg1Packet(c.streamId, "tail", {.timeStamps = 2}) + ProgramEndCode();
    DemuxRun run = RunDemux(dir, input);
    EXPECT_EQ(run.outputs, (Outputs{{c.output, payload + "tail"}}));
    EXPECT_EQ(run.messages, "\nFile " + run.inputPath + " is an MPEG-1 Program Stream\n\n");
  }
}

// Each fatal error carries its message and reason, and leaves no stream file, not even
// of the bytes received before it. Damage is none: see DamagedPacketsAreToldAndPassedOver.
TEST(ProgramStream, FatalErrorsLeaveNoStreamFile) {
  TempDir dir;
  std::string video = Pattern(100, 40);
  // The expected messages name the input before any run has made it, so this has to be the path
  // RunDemux gives its input file.
  std::string path = dir.Path("clip.mod");
  // The reasons differ by what was met on the way. A file that gives nothing because its packets
  // are damaged is kDamaged, as is one of unknown type; one whose packets are in order but hold no
  // stream that gets a file is kNoStreams, as is an empty one.
  struct Case {
    const char* note;
    std::string input;
    std::string message;
    const char* reason;
  } cases[] = {
      {"nothing but a damaged packet",
       Mpeg2PackHeader() + Mpeg2Pes(0xE0, "x", {.extensionFlags = 0x40}),
       "No video or audio stream could be split from the damaged file " + path + ".",
       reason::kDamaged},
      {"neither pack nor sync byte", "no stream in here", "Unknown file type.", reason::kDamaged},
      {"only padding and other audio",
       Mpeg2PackHeader() + PlainPes(0xBE, Pattern(50, 41)) + Mpeg2Pes(0xC1, Pattern(50, 42)),
       "No video or audio stream found in file " + path + ".", reason::kNoStreams},
      {"empty", "", "Unable to read from file " + path + ".", reason::kNoStreams},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    DemuxRun run = RunDemux(dir, c.input);
    // A run that ends without an error shows up as "(none)", which no case expects.
    EXPECT_EQ(run.error.value_or("(none)"), c.message);
    EXPECT_EQ(run.reason, c.reason);
    EXPECT_EQ(run.outputs, Outputs{});
  }
}

// A damaged packet, or bytes where a start code should stand, are told with where they lie
// and passed over to the next start code: the packets after them are split as ever.
TEST(ProgramStream, DamagedPacketsAreToldAndPassedOver) {
  const std::string video = Pattern(100, 60), tail = Pattern(80, 61), audio = Pattern(70, 62);
  const std::string mpeg2 = Mpeg2PackHeader() + Mpeg2Pes(0xE0, video);
  const std::string mpeg1 = Mpeg1PackHeader() + Mpeg1Packet(0xE0, video);
  // The flag 0x40 announces a pack header field, and the reader gives the packet up for it. Its
  // payload "x" must not reach the video file.
  const std::string damaged = Mpeg2Pes(0xE0, "x", {.extensionFlags = 0x40});
  // The damage is appended right after the good packets, so their total size is its offset. The
  // MPEG-1 case works out its own, since it begins with other bytes.
  const std::string at = " at byte " + std::to_string(mpeg2.size());
  struct Case {
    const char* note;
    std::string input;
    Outputs outputs;
    // The second offset is where reading went on. The damaged MPEG-1 packet is 8 bytes long, 4 of
    // start code, 2 of length, the marker byte and "x", so the next start code is at mpeg1.size()
    // + 8; the junk is 4 bytes long, which gives mpeg2.size() + 4.
    std::string damage;  // as told
  } cases[] = {
      {"pack header field in a PES header",
       mpeg2 + damaged + Mpeg2Pes(0xC0, audio) + Mpeg2Pes(0xE0, tail),
       {{"clip.m2v", video + tail}, {"clip.m2a", audio}},
       "damaged packet (pack header field flag value not allowed in program streams)" + at +
           "; went on at the start code at byte " + std::to_string(mpeg2.size() + damaged.size())},
      {"MPEG-1 header without its marker byte",
       mpeg1 + Mpeg1Packet(0xE0, "x", {.markerByte = 0x0E}) + Mpeg1Packet(0xE0, tail),
       {{"clip.m2v", video + tail}},
       "damaged packet (invalid bits in an MPEG-1 packet header) at byte " +
           std::to_string(mpeg1.size()) + "; went on at the start code at byte " +
           std::to_string(mpeg1.size() + 8)},
      {"junk where a start code should be",
       mpeg2 + "junk" + Mpeg2Pes(0xE0, tail),
       {{"clip.m2v", video + tail}},
       "no start code" + at + "; went on at the start code at byte " +
           std::to_string(mpeg2.size() + 4)},
      {"a damaged packet last",
       mpeg2 + damaged,
       {{"clip.m2v", video}},
       "damaged packet (pack header field flag value not allowed in program streams)" + at +
           "; no start code follows it"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    DemuxRun run = RunDemux(dir, c.input);
    // The error is dereferenced only when the expectation fails, and then there is one.
    EXPECT_FALSE(run.error) << *run.error;
    EXPECT_EQ(run.outputs, c.outputs);
    // Exactly one entry is expected, so a damaged place told twice fails too.
    EXPECT_EQ(run.damage, std::vector<std::string>{c.damage});
  }
}

TEST(ProgramStream, DetectsTheStreamTypeAfterLeadingBytes) {
  TempDir dir;
  std::string video = Pattern(100, 50);
  // The search for the stream type has to get past six bytes that are no start code, and the
  // output must hold none of them.
  DemuxRun run = RunDemux(dir, "junk\x01\x02" + Mpeg2PackHeader() + Mpeg2Pes(0xE0, video));
  EXPECT_EQ(run.outputs, (Outputs{{"clip.m2v", video}}));
  // A lone sync byte before the pack start code is junk like any other.
  run = RunDemux(dir, "ju\x47nk" + Mpeg2PackHeader() + Mpeg2Pes(0xE0, video));
  EXPECT_FALSE(run.error);
  EXPECT_EQ(run.outputs, (Outputs{{"clip.m2v", video}}));
  // 0x47 is the sync byte of transport streams. One alone must not decide the type, which the
  // message shows more directly than the output does.
  EXPECT_EQ(run.messages, "\nFile " + run.inputPath + " is an MPEG-2 Program Stream\n\n");
}

TEST(ProgramStream, CancelStopsBeforeTheNextCode) {
  TempDir dir;
  std::string input = Mpeg2PackHeader();
  for (int i = 0; i < 20; ++i) input += Mpeg2Pes(0xE0, Pattern(100, i));
  // The flag is set before the run begins, so not even the first packet may produce an output. The
  // progress is still told at the start and at the end, both times as 0.
  CancelFlag cancel{1};
  DemuxRun run = RunDemux(dir, input, {.cancelFlag = &cancel});
  EXPECT_EQ(run.outputs, Outputs{});
  EXPECT_EQ(run.progress, (std::vector<int>{0, 0}));

  // Set once the first block was read (progress is told per percent, and the percent
  // follows the blocks: a file of a little over 3 MiB): its stream is under its temporary
  // name then, which is removed and never gets the final name.
  for (int i = 0; input.size() < 3 * 1048576 + 1000; ++i) {
    input += Mpeg2PackHeader(i % 8) + Mpeg2Pes(0xE0, Pattern(2000 + i % 37, i));
  }
  cancel = 0;
  int reports = 0;
  run = RunDemux(dir, input, {.cancelFlag = &cancel, .onProgress = [&](int) {
                                // The reports are 0, then 33 after the first MiB and 66 after the
                                // second. At the third, packets of the first block have been
                                // written, so the temporary exists, and more than 1 MiB is still
                                // to come.
                                if (++reports == 3) {
                                  cancel = 1;
                                  EXPECT_EQ(test::TemporariesOf(dir.Path("clip.m2v")).size(), 1u);
                                  EXPECT_FALSE(platform::FileExists(dir.Path("clip.m2v")));
                                }
                              }});
  // A cancelled run is no error: it is told apart by its empty list of files.
  EXPECT_FALSE(run.error);
  EXPECT_TRUE(run.files.empty());
  EXPECT_EQ(run.outputs, Outputs{});
  EXPECT_EQ(run.progress.back(), 0);
}

// Percentages follow the blocks read: 1 MiB steps of a file of a little over 3 MiB, each
// told once.
TEST(ProgramStream, ReportsProgressByBlocksAcrossBlockBoundaries) {
  TempDir dir;
  std::string input, video;
  for (int i = 0; input.size() < 3 * 1048576 + 1000; ++i) {
    std::string payload = Pattern(2000 + i % 37, i);
    // The flags alternate between 0 and 3, and the payload is 2000 to 2036 bytes long. Packets
    // thus vary in size and don't line up with the 1 MiB blocks, so some of them lie across a
    // block boundary and have to be put together from both sides.
    input += Mpeg2PackHeader(i % 8) + Mpeg2Pes(0xE0, payload, {.ptsDtsFlags = (i % 2) * 3});
    video += payload;
  }
  DemuxRun run = RunDemux(dir, input);
  EXPECT_EQ(run.outputs, (Outputs{{"clip.m2v", video}}));
  std::int64_t size = static_cast<std::int64_t>(input.size());
  std::vector<int> expected{0};
  for (std::int64_t mib = 1; mib <= 3; ++mib) {
    // The division drops the fraction: for a file of about 3,147,000 bytes the three steps give
    // 33, 66 and 99. The short last block then brings 100, and the end of the run sets the display
    // back to 0.
    expected.push_back(static_cast<int>(mib * 1048576 * 100 / size));
  }
  expected.push_back(100);
  expected.push_back(0);
  // Each once, not once per pack.
  EXPECT_EQ(run.progress, expected);

  // Without a callback, the same percentages reach the messages, each once, ending in \r.
  run = RunDemux(dir, input, {.progressCallback = false});
  std::string message = "\nFile " + run.inputPath + " is an MPEG-2 Program Stream\n\n";
  std::string first = std::to_string(expected[1]) + "\r";
  // The first percentage comes before the line about the stream type, because a block has to be
  // read before the type is known. This must be an ASSERT: substr below throws when the messages
  // are shorter than its start.
  ASSERT_EQ(run.messages.substr(0, first.size()), first);
  EXPECT_EQ(run.messages.substr(first.size(), message.size()), message);
  EXPECT_EQ(run.messages.substr(run.messages.size() - 4), "100\r");
  // Of the six expected values, the 0 at the start and the 0 at the end don't reach the messages,
  // which leaves four: 33, 66, 99 and 100.
  EXPECT_EQ(std::count(run.messages.begin(), run.messages.end(), '\r'),
            static_cast<std::ptrdiff_t>(expected.size() - 2));
}

// Cut at every byte: past the first pack header an error only when nothing was found,
// every output a prefix of the whole, and whole packets whenever the cut falls between
// packets.
TEST(ProgramStream, TruncatedFilesKeepEveryWholePacket) {
  std::vector<std::string> packets = {Mpeg2PackHeader(2),
                                      SystemHeader({0xE0, 0xBD}),
                                      Mpeg2Pes(0xE0, Pattern(60, 1), {.ptsDtsFlags = 3}),
                                      SubstreamPes(0x80, Pattern(40, 2)),
                                      Mpeg2PackHeader(),
                                      Mpeg2Pes(0xE0, Pattern(50, 3)),
                                      SubstreamPes(0xA0, Pattern(30, 4)),
                                      ProgramEndCode()};
  std::string input;
  // boundaries[i] is the offset just after packet i, so a cut there keeps packets 0 to i.
  std::vector<std::size_t> boundaries;
  for (const std::string& p : packets) {
    input += p;
    boundaries.push_back(input.size());
  }
  TempDir dir;
  DemuxRun whole = RunDemux(dir, input);
  // The cuts begin at 1, since an empty file has an error of its own. Below 4 bytes there is no
  // complete start code to tell the type by; from 4 on the type is known, even if the pack header
  // itself is cut.
  for (std::size_t cut = 1; cut <= input.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    DemuxRun run = RunDemux(dir, input.substr(0, cut));
    if (cut < 4) {
      EXPECT_EQ(run.error.value_or(""), "Unknown file type.");
      continue;
    }
    EXPECT_EQ(
        run.error.value_or(""),
        run.outputs.empty() ? "No video or audio stream found in file " + run.inputPath + "." : "");
    for (const auto& [name, content] : run.outputs) {
      // Checked first because operator[] would add an empty entry for a name the whole run doesn't
      // have.
      ASSERT_TRUE(whole.outputs.count(name)) << name;
      EXPECT_EQ(whole.outputs[name].substr(0, content.size()), content) << name;
    }
  }
  // Cuts between packets: exactly the packets before the cut.
  std::string video, ac3, pcm;
  // Each payload is added at the index of its packet and stays for the later cuts. After packet 3,
  // for example, Pattern(60, 1) is expected as video and Pattern(40, 2) as AC-3, with no PCM file
  // yet. Packets 0, 1, 4 and 7 carry no stream data and change nothing.
  for (std::size_t i = 0; i < packets.size(); ++i) {
    if (i == 2) video += Pattern(60, 1);
    if (i == 3) ac3 += Pattern(40, 2);
    if (i == 5) video += Pattern(50, 3);
    if (i == 6) pcm += Pattern(30, 4);
    Outputs want;
    if (!video.empty()) want["clip.m2v"] = video;
    if (!ac3.empty()) want["clip.ac3"] = ac3;
    if (!pcm.empty()) want["clip.pcm"] = pcm;
    SCOPED_TRACE("cut after packet " + std::to_string(i));
    EXPECT_EQ(RunDemux(dir, input.substr(0, boundaries[i])).outputs, want);
  }
}

// Packets whose lengths contradict each other are passed over to their declared end,
// and the packet after them is read whole.
TEST(ProgramStream, PassesOverPacketsWhoseLengthsDoNotAddUp) {
  std::string payload = Pattern(40, 60);
  struct Case {
    const char* note;
    std::string packet;
    // Empty except where the flags announce both time stamps, 10 bytes, in a header length of 5.
    // That packet still gives its whole payload, and nothing of the time stamps may come with it.
    // A length of 6, on the other hand, covers the 3 bytes of flags and header length and only 3
    // of the 5 of a time stamp, so no payload is left.
    std::string written;  // what the odd packet itself gives
  } cases[] = {
      {"PES_packet_length 0", Mpeg2Pes(0xE0, payload, {.packetLength = 0}), ""},
      {"length shorter than the flag bytes", Mpeg2Pes(0xE0, payload, {.packetLength = 2}), ""},
      {"header longer than its packet", Mpeg2Pes(0xE0, payload, {.headerDataLength = 200}), ""},
      {"flags announce more than the header length",
       Mpeg2Pes(0xE0, payload, {.ptsDtsFlags = 3, .headerDataLength = 5}), payload},
      {"extension field past the packet",
       Mpeg2Pes(0xE0, "",
                {.ptsDtsFlags = 0,
                 .extensionFlags = 0x01,
                 .extensionFieldLength = 100,
                 .packetLength = 10}),
       ""},
      {"substream header past the packet", Mpeg2Pes(0xBD, "\x80\x01", {.ptsDtsFlags = 0}), ""},
      {"length ends inside the time stamps", Mpeg2Pes(0xE0, payload, {.packetLength = 6}), ""},
  };
  TempDir dir;
  std::string tail = Pattern(30, 61);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    DemuxRun run = RunDemux(dir, Mpeg2PackHeader() + c.packet + Mpeg2PackHeader() +
                                     Mpeg2Pes(0xE0, tail) + ProgramEndCode());
    EXPECT_FALSE(run.error);
    EXPECT_EQ(run.outputs, (Outputs{{"clip.m2v", c.written + tail}}));
  }
  // None of these gives any data, so there is no field for it. Five stuffing bytes in a length of
  // 5 leave no room for the byte that ends the header, and two time stamps need 10 bytes where 4
  // are declared.
  struct Mpeg1Case {
    const char* note;
    std::string packet;
  } mpeg1Cases[] = {
      {"packet_length 0", Mpeg1Packet(0xE0, payload, {.packetLength = 0})},
      {"stuffing to the end", Mpeg1Packet(0xE0, "", {.stuffing = 5, .packetLength = 5})},
      {"time stamps past the packet", Mpeg1Packet(0xE0, "", {.timeStamps = 3, .packetLength = 4})},
  };
  for (const Mpeg1Case& c : mpeg1Cases) {
    SCOPED_TRACE(c.note);
    DemuxRun run = RunDemux(dir, Mpeg1PackHeader() + c.packet + Mpeg1PackHeader() +
                                     Mpeg1Packet(0xE0, tail) + ProgramEndCode());
    EXPECT_FALSE(run.error);
    EXPECT_EQ(run.outputs, (Outputs{{"clip.m2v", tail}}));
  }
}

}  // namespace
}  // namespace camdrop::test
