// Builds MPEG bytes for tests: packs, system headers, PES packets, 188-byte transport
// packets and video sequence headers, well formed unless a case asks otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace camdrop::test {

std::string Bytes(std::initializer_list<int> bytes);

// 00 00 01 B9.
std::string ProgramEndCode();

// MPEG-2 pack header (14 bytes) with `stuffing` 0xFF bytes after it (0 to 7).
std::string Mpeg2PackHeader(int stuffing = 0);

// MPEG-1 pack header (12 bytes).
std::string Mpeg1PackHeader();

// System header with one 3-byte entry per stream id.
std::string SystemHeader(const std::vector<int>& streamIds);

struct PesFields {
  int ptsDtsFlags = 2;     // 0, 2 (PTS) or 3 (PTS and DTS)
  bool escr = false;       // 6 bytes
  bool esRate = false;     // 3 bytes
  bool trickMode = false;  // 1 byte
  bool copyInfo = false;   // 1 byte
  bool crc = false;        // 2 bytes
  // PES extension: its flag byte (private data 0x80, pack header field 0x40, sequence
  // counter 0x20, P-STD buffer 0x10, extension 2 0x01) and then the fields it announces;
  // `extensionFieldLength` is N of PES_extension_field_length.
  std::optional<int> extensionFlags;
  int extensionFieldLength = 0;
  int stuffing = 0;                     // 0xFF bytes after the optional fields
  std::optional<int> headerDataLength;  // H, when it should not match the fields
  std::optional<int> packetLength;      // PES_packet_length, when it should not match
};

// An MPEG-2 PES packet (ISO/IEC 13818-1) carrying `payload`.
std::string Mpeg2Pes(int streamId, std::string_view payload, const PesFields& fields = {});

// A private stream 1 packet whose payload is a substream: its id, the substream header
// that id calls for (3 bytes for AC-3 and DTS, 6 for linear PCM, none otherwise), then
// `payload`.
std::string SubstreamPes(int substreamId, std::string_view payload);

// The substream header bytes that SubstreamPes puts between the id and the payload.
std::string SubstreamHeader(int substreamId);

// A packet with no PES header extension (padding, private stream 2, ...).
std::string PlainPes(int streamId, std::string_view payload);

struct Mpeg1Fields {
  int stuffing = 0;  // 0xFF bytes
  bool stdBuffer = false;
  int timeStamps = 0;             // 0 (the 0x0F byte), 2 (PTS) or 3 (PTS and DTS)
  std::optional<int> markerByte;  // replaces 0x0F when timeStamps is 0
  std::optional<int> packetLength;
};

// An MPEG-1 packet (ISO/IEC 11172-1) carrying `payload`.
std::string Mpeg1Packet(int streamId, std::string_view payload, const Mpeg1Fields& fields = {});

// An MPEG-2 program stream that carries `video` in video stream 0xE0: a pack header and
// one packet with the next `packetPayload` bytes of it, over and over.
std::string ProgramStreamOf(std::string_view video, std::size_t packetPayload = 2000);

// --- Transport streams ------------------------------------------------------------

struct TsFields {
  bool payloadUnitStart = false;
  // adaptation_field_control; 0 means: 1 when the payload fills the packet, else 3 with
  // an adaptation field that stuffs the packet to 188 bytes.
  int adaptationFieldControl = 0;
  std::optional<int> adaptationFieldLength;  // when it should not match
};

// One 188-byte transport packet (fewer payload bytes when the adaptation field says so;
// a payload that does not fit is cut).
std::string TsPacket(int pid, std::string_view payload, const TsFields& fields = {});

// The start of a PES packet as carried in a transport stream: start code, stream id,
// PES_packet_length 0, the flag bytes and H (`headerData` stuffing bytes), then `payload`.
std::string TsPesStart(int streamId, std::string_view payload, int headerData = 5);

// Transport packets of PID `pid` carrying `pes` (a PES start and its continuation).
std::string TsPackets(int pid, std::string_view pes);

// Bytes of a recognisable pattern with no zero byte, so payload never holds 00 00 01.
std::string Pattern(std::size_t size, int seed = 1);

// --- MPEG-2 video syntax (ISO/IEC 13818-2) -----------------------------------------

// 00 00 01 B3 and the whole 8-byte header: sizes, aspect_ratio_information, frame_rate_code,
// then bit rate and buffer fields that hold no start-code prefix.
std::string SequenceHeader(unsigned width, unsigned height, unsigned aspect, unsigned frameRate);

// 00 00 01 B5 with identifier 1 (sequence extension), 6 bytes of fields.
std::string SequenceExtension();

// 00 00 01 B5 with identifier 2 (sequence display extension). With `colour`, the three
// colour bytes given come before the sizes.
std::string SequenceDisplayExtension(unsigned displayWidth, unsigned displayHeight,
                                     bool colour = false, std::string colourBytes = "\x01\x01\x01");

// 00 00 01 00 and a picture header's fields.
std::string PictureHeader();

// `count` bytes of payload that hold no 00 00 01.
std::string Payload(std::size_t count);

// Offsets of every sequence header start code (00 00 01 B3) in `data` whose byte 3, the
// one the aspect repair writes, lies within it.
std::vector<std::size_t> SequenceHeaders(const std::string& data);

}  // namespace camdrop::test
