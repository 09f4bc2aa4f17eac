// Transport streams built packet by packet.
#include <gtest/gtest.h>

#include "demux_harness.h"
#include "support/mpeg_builder.h"

namespace camdrop::test {
namespace {

// The two starts on 0x1011 end up joined in one video file, and the one on 0x1100 gives the audio
// file. The 0 and 10 passed to TsPesStart vary the length of the PES header, so skipping a fixed
// number of bytes would leave header bytes in an output or cut its payload.
TEST(TransportStream, FollowsPesPacketsPerPid) {
  std::string video = Pattern(500, 1), audio = Pattern(300, 2), more = Pattern(200, 3);
  std::string input =
      TsPacket(0x1011, Pattern(184, 4)) +  // before any PES start: skipped
      TsPacket(0x0000, Bytes({0x00, 0x00, 0xB0, 0x0D}), {.payloadUnitStart = true}) +  // PAT
      TsPackets(0x1011, TsPesStart(0xE0, video)) + TsPackets(0x1100, TsPesStart(0xC0, audio, 0)) +
      TsPacket(0x1FFF, Pattern(184, 5)) +  // null packet
      TsPackets(0x1011, TsPesStart(0xE0, more, 10)) +
      TsPackets(0x1200, TsPesStart(0xC1, Pattern(100, 6))) +  // other audio: nothing
      TsPackets(0x1300, TsPesStart(0xBE, Pattern(100, 7)));   // padding: nothing
  TempDir dir;
  DemuxRun run = RunDemux(dir, input, {.inputName = "clip.ts"});
  EXPECT_FALSE(run.error);
  EXPECT_EQ(run.outputs, (Outputs{{"clip.m2v", video + more}, {"clip.m2a", audio}}));
  // Compared whole, so an extra message about a skipped packet or PID would fail the test too.
  EXPECT_EQ(run.messages, "File " + run.inputPath + " is an MPEG-2 Transport Stream\n\n");
  EXPECT_TRUE(run.progress.empty());
}

// What is dropped at a PES start depends on the first payload bytes: 4 bytes for ids 0x80 and
// 0x89, 7 for 0xA0, 1 for 0x20, and none when the payload opens with the sync word 0B 77.
TEST(TransportStream, SplitsPrivateStream1LessItsSubstreamHeader) {
  struct Case {
    const char* note;
    std::string start;  // what follows the PES header
    std::string written;
  } cases[] = {
      {"AC-3 sync word: no substream header", Bytes({0x0B, 0x77}) + Pattern(50, 1),
       Bytes({0x0B, 0x77}) + Pattern(50, 1)},
      {"AC-3 substream", Bytes({0x80, 0x01, 0x00, 0x01}) + Pattern(50, 2), Pattern(50, 2)},
      {"DTS substream", Bytes({0x89, 0x01, 0x00, 0x01}) + Pattern(50, 3), Pattern(50, 3)},
      {"linear PCM substream", Bytes({0xA0, 0x01, 0x00, 0x04, 0x00, 0x00, 0x80}) + Pattern(50, 4),
       Pattern(50, 4)},
      {"subpicture substream", Bytes({0x20}) + Pattern(50, 5), Pattern(50, 5)},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    // Sent without a unit start, so all 184 bytes must come out: stripping a substream header here
    // as well would cut into the stream.
    std::string continuation = Pattern(184, 9);
    DemuxRun run = RunDemux(
        dir, TsLeadIn() + TsPackets(0x44, TsPesStart(0xBD, c.start)) + TsPacket(0x44, continuation),
        {.inputName = "clip.ts"});
    EXPECT_EQ(run.outputs, (Outputs{{"clip.mpg", c.written + continuation}}));
  }
}

// Each case's packets sit between a good PES start and a plain continuation on PID 0x100. That
// closing cont1 must come out every time, which proves that the reader is back on the packet grid
// and the PID is still open.
TEST(TransportStream, ReadsPacketLayoutsAndRecoversSync) {
  std::string video = Pattern(100, 1);
  std::string start = TsPesStart(0xE0, video);
  std::string cont1 = Pattern(184, 2), cont2 = Pattern(173, 3), cont3 = Pattern(60, 4);
  // Two cases turn on the PES header's length, 9 fixed bytes plus the number given to TsPesStart.
  // With 175 it is 184 bytes and fills its packet, so the payload begins in the next one. With 190
  // it is 199 and overruns the packet: the cont1 behind it is dropped, and the empty start after
  // that reopens the PID for the closing cont1.
  struct Case {
    const char* note;
    std::string middle;
    std::string written;
    std::size_t damaged = 0;  // places told as damaged
  } cases[] = {
      {"adaptation field only", TsPacket(0x100, "", {.adaptationFieldControl = 2}), ""},
      {"adaptation field of 183 and payload flag",
       TsPacket(0x100, "", {.adaptationFieldControl = 3}), ""},
      {"adaptation field and payload", TsPacket(0x100, cont2, {.adaptationFieldControl = 3}),
       cont2},
      {"no adaptation field, no payload: the rest is searched for a sync byte",
       Bytes({0x47, 0x01, 0x00, 0x00}) + std::string(184, '\x11'), "", 1},
      {"4-byte prefix before each packet",
       "\x01\x02\x03\x04" + TsPacket(0x100, cont1) + "\x05\x06\x07\x08" + TsPacket(0x100, cont1),
       cont1 + cont1, 2},
      {"PUSI without a start code continues the stream",
       TsPacket(0x100, cont1, {.payloadUnitStart = true}), cont1},
      {"PES start on PID 15 is not one", TsPackets(15, TsPesStart(0xE0, Pattern(50, 5))), ""},
      {"adaptation field longer than the packet",
       TsPacket(0x100, Pattern(150, 6),
                {.adaptationFieldControl = 3, .adaptationFieldLength = 200}),
       "", 1},
      {"PES header longer than the packet: the PID waits for its next start",
       TsPacket(0x100, TsPesStart(0xE0, "", 190).substr(0, 184), {.payloadUnitStart = true}) +
           TsPacket(0x100, cont1) + TsPackets(0x100, TsPesStart(0xE0, "")),
       ""},
      {"payload beginning in the next packet",
       TsPacket(0x100, TsPesStart(0xE0, "", 175), {.payloadUnitStart = true}) +
           TsPacket(0x100, cont3),
       cont3},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    DemuxRun run =
        RunDemux(dir, TsLeadIn() + TsPackets(0x100, start) + c.middle + TsPacket(0x100, cont1),
                 {.inputName = "clip.ts"});
    EXPECT_FALSE(run.error);
    EXPECT_EQ(run.outputs, (Outputs{{"clip.m2v", video + c.written + cont1}}));
    // Counts places, not lost packets: the two 4-byte prefixes give 2 although both packets behind
    // them are written.
    EXPECT_EQ(run.damage.size(), c.damaged) << testing::PrintToString(run.damage);
  }
}

// The output follows the order of packets in the input, not the PIDs: c continues 0x100 after
// 0x200 has started, so it lands behind b.
TEST(TransportStream, TwoPidsOfOneStreamShareItsOutput) {
  std::string a = Pattern(100, 1), b = Pattern(100, 2), c = Pattern(184, 3), d = Pattern(184, 4);
  std::string input = TsLeadIn() + TsPackets(0x100, TsPesStart(0xE0, a)) +
                      TsPackets(0x200, TsPesStart(0xE0, b)) + TsPacket(0x100, c) +
                      TsPacket(0x200, d);
  TempDir dir;
  EXPECT_EQ(RunDemux(dir, input, {.inputName = "clip.ts"}).outputs,
            (Outputs{{"clip.m2v", a + b + c + d}}));
}

// The split runs to its end whatever the flag holds, and a cancelled one leaves nothing.
TEST(TransportStream, LeavesNothingWhenCancelledAndSurvivesTruncation) {
  // With its 14-byte PES header this is 414 bytes, so it takes three packets: 184, 184 and a
  // stuffed one with the last 46.
  std::string video = Pattern(400, 1);
  std::string lead = TsLeadIn();
  std::string input = lead + TsPackets(0x100, TsPesStart(0xE0, video));
  TempDir dir;
  CancelFlag cancel{1};
  DemuxRun cancelled = RunDemux(dir, input, {.inputName = "clip.ts", .cancelFlag = &cancel});
  EXPECT_FALSE(cancelled.error);
  EXPECT_EQ(cancelled.outputs, Outputs{});
  std::string whole = RunDemux(dir, input, {.inputName = "clip.ts"}).outputs["clip.m2v"];
  EXPECT_EQ(whole, video);
  // From the first byte of the fifth packet on, the lead-in's sync bytes are a run.
  for (std::size_t cut = lead.size() + 1; cut < input.size(); ++cut) {
    SCOPED_TRACE(cut);
    DemuxRun run = RunDemux(dir, input.substr(0, cut), {.inputName = "clip.ts"});
    std::string got = run.outputs.count("clip.m2v") ? run.outputs["clip.m2v"] : "";
    EXPECT_EQ(run.error.has_value(), got.empty());  // nothing found is an error
    // Between packet borders the length is left open, but what came out must be a prefix of the
    // whole video.
    EXPECT_EQ(whole.substr(0, got.size()), got);
    std::size_t packets = (cut - lead.size()) / 188;
    // One packet past the lead-in gives 184 - 14 = 170 bytes, two give 354. The loop starts a byte
    // past the lead-in, so packets is at least 1 here and the unsigned subtraction can't wrap. It
    // ends before the third packet is complete, whose stuffing the formula doesn't allow for.
    if ((cut - lead.size()) % 188 == 0) {
      EXPECT_EQ(got.size(), packets * 184 - 14);  // whole packets less the PES header
    }
  }
}

}  // namespace
}  // namespace camdrop::test
