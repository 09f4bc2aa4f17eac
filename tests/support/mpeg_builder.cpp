/*
 * Assembles MPEG program streams, transport packets and video headers as byte strings for tests.
 * The stream builders put their optional header fields together first, because the length fields
 * written ahead of them depend on that size. SubstreamPes and ProgramStreamOf wrap Mpeg2Pes, and
 * TsPackets cuts its input up for TsPacket. The length overrides in the field structs change only
 * the number written, not the bytes that follow. No state is kept, so the same arguments give the
 * same bytes.
 */
#include "support/mpeg_builder.h"

#include <algorithm>

namespace camdrop::test {

namespace {

// Big-endian, as MPEG length fields are. Only the low 16 bits are kept, so 65536 would be written
// as 00 00.
void Put16(std::string& out, int value) {
  out += static_cast<char>((value >> 8) & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

std::string StartCode(int code) { return Bytes({0x00, 0x00, 0x01, code}); }

}  // namespace

std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out += static_cast<char>(b & 0xFF);
  return out;
}

std::string ProgramEndCode() { return StartCode(0xB9); }

std::string Mpeg2PackHeader(int stuffing) {
  std::string out = StartCode(0xBA);
  // '01', SCR and its markers, SCR extension, program_mux_rate, markers, reserved.
  out += Bytes({0x44, 0x00, 0x04, 0x00, 0x04, 0x01, 0x01, 0x89, 0xC3, 0xF8 | stuffing});
  // The low three bits of the last byte above declare these bytes: a stuffing of 3 gives 0xFB and
  // three 0xFF bytes. A value of 8 would declare none, because its bit is already set in 0xF8.
  out.append(static_cast<std::size_t>(stuffing), '\xFF');
  return out;
}

std::string Mpeg1PackHeader() {
  // '0010', SCR with markers, mux_rate with markers.
  return StartCode(0xBA) + Bytes({0x21, 0x00, 0x01, 0x00, 0x01, 0x80, 0x1B, 0x91});
}

std::string SystemHeader(const std::vector<int>& streamIds) {
  std::string out = StartCode(0xBB);
  // The length counts the six fixed bytes below and three per stream, so two ids give 12.
  Put16(out, 6 + 3 * static_cast<int>(streamIds.size()));
  out += Bytes({0x80, 0x1B, 0x91, 0x04, 0xE1, 0xFF});  // rate, audio and video bounds, flags
  for (int id : streamIds) out += Bytes({id, 0xE0, 0xE8});
  return out;
}

std::string Mpeg2Pes(int streamId, std::string_view payload, const PesFields& fields) {
  // A parser locates these fields from the flag bits alone, so they must be appended in the
  // standard's order: time stamps, ESCR, ES rate, trick mode, copy info, CRC, extension, stuffing.
  std::string optional;
  if (fields.ptsDtsFlags >= 2)
    optional += Bytes({0x21 | (fields.ptsDtsFlags == 3 ? 0x10 : 0), 0x00, 0x01, 0x00, 0x01});
  if (fields.ptsDtsFlags == 3) optional += Bytes({0x11, 0x00, 0x01, 0x00, 0x01});
  if (fields.escr) optional += Bytes({0x04, 0x00, 0x04, 0x00, 0x04, 0x01});
  if (fields.esRate) optional += Bytes({0x80, 0x00, 0x01});
  if (fields.trickMode) optional += Bytes({0x00});
  if (fields.copyInfo) optional += Bytes({0x80});
  if (fields.crc) optional += Bytes({0x12, 0x34});
  if (fields.extensionFlags) {
    int flags = *fields.extensionFlags;
    optional += static_cast<char>(flags);
    if (flags & 0x80) optional.append(16, '\x5A');
    if (flags & 0x20) optional += Bytes({0x80, 0x80});
    if (flags & 0x10) optional += Bytes({0x60, 0x20});
    if (flags & 0x01) {
      // Marker bit and a 7-bit length: a length of 2 gives 0x82, followed by two bytes.
      optional += static_cast<char>(0x80 | fields.extensionFieldLength);
      optional.append(static_cast<std::size_t>(fields.extensionFieldLength), '\x33');
    }
  }
  optional.append(static_cast<std::size_t>(fields.stuffing), '\xFF');

  // Each bit announces a field appended above, so the two must change together. A PTS with a CRC
  // gives 0x80 | 0x02 = 0x82.
  int flags2 = (fields.ptsDtsFlags << 6) | (fields.escr ? 0x20 : 0) | (fields.esRate ? 0x10 : 0) |
               (fields.trickMode ? 0x08 : 0) | (fields.copyInfo ? 0x04 : 0) |
               (fields.crc ? 0x02 : 0) | (fields.extensionFlags ? 0x01 : 0);
  int headerLength = fields.headerDataLength.value_or(static_cast<int>(optional.size()));
  std::string out = StartCode(streamId);
  // The 3 stands for the two flag bytes and the header length byte. With the default fields (a
  // 5-byte PTS) and 100 payload bytes the length is 108.
  Put16(out, fields.packetLength.value_or(3 + static_cast<int>(optional.size() + payload.size())));
  out += Bytes({0x81, flags2, headerLength});
  out += optional;
  out += payload;
  return out;
}

// The last packet takes what is left: 4500 bytes at 2000 give packets of 2000, 2000 and 500. Empty
// video gives an empty stream. packetPayload must be above zero, or the loop would not advance.
std::string ProgramStreamOf(std::string_view video, std::size_t packetPayload) {
  std::string out;
  for (std::size_t at = 0; at < video.size(); at += packetPayload) {
    out += Mpeg2PackHeader() + Mpeg2Pes(0xE0, video.substr(at, packetPayload));
  }
  return out;
}

std::string SubstreamHeader(int substreamId) {
  if (substreamId >= 0x80 && substreamId <= 0x8F) return Bytes({0x01, 0x00, 0x01});
  if (substreamId >= 0xA0 && substreamId <= 0xAF)
    return Bytes({0x01, 0x00, 0x04, 0x00, 0x00, 0x80});
  return {};
}

std::string SubstreamPes(int substreamId, std::string_view payload) {
  // To Mpeg2Pes the id and substream header are plain payload, so they are counted in
  // PES_packet_length.
  std::string body = Bytes({substreamId}) + SubstreamHeader(substreamId);
  body += payload;
  return Mpeg2Pes(0xBD, body);
}

std::string PlainPes(int streamId, std::string_view payload) {
  std::string out = StartCode(streamId);
  Put16(out, static_cast<int>(payload.size()));
  out += payload;
  return out;
}

// An MPEG-1 packet header has no length of its own; a parser walks it by the leading bits of each
// byte. Stuffing, buffer field and time stamps must therefore stay in this order, and the marker
// byte ends a header without time stamps.
std::string Mpeg1Packet(int streamId, std::string_view payload, const Mpeg1Fields& fields) {
  std::string header(static_cast<std::size_t>(fields.stuffing), '\xFF');
  if (fields.stdBuffer) header += Bytes({0x60, 0x2E});
  if (fields.timeStamps == 2) header += Bytes({0x21, 0x00, 0x01, 0x00, 0x01});
  if (fields.timeStamps == 3)
    header += Bytes({0x31, 0x00, 0x01, 0x00, 0x01, 0x11, 0x00, 0x01, 0x00, 0x01});
  if (fields.timeStamps == 0) header += static_cast<char>(fields.markerByte.value_or(0x0F));
  std::string out = StartCode(streamId);
  Put16(out, fields.packetLength.value_or(static_cast<int>(header.size() + payload.size())));
  return out + header + std::string(payload);
}

std::string TsPacket(int pid, std::string_view payload, const TsFields& fields) {
  int control = fields.adaptationFieldControl;
  // 184 is the packet size less the 4-byte header. A shorter payload needs an adaptation field to
  // fill the gap.
  if (control == 0) control = payload.size() >= 184 ? 1 : 3;
  std::string out = Bytes(
      {0x47, (fields.payloadUnitStart ? 0x40 : 0) | ((pid >> 8) & 0x1F), pid & 0xFF, control << 4});
  if (control & 2) {
    // The 183 leaves out the header and the length byte itself. A payload of 100 gives 83, and 4 +
    // 1 + 83 + 100 = 188. A payload of 183 gives 0, where the length byte alone fills the gap and
    // no flags byte may follow.
    int length =
        control == 2 ? 183 : 183 - static_cast<int>(std::min<std::size_t>(payload.size(), 183));
    int declared = fields.adaptationFieldLength.value_or(length);
    out += static_cast<char>(declared);
    if (length > 0) {
      out += static_cast<char>(0x00);  // adaptation flags
      out.append(static_cast<std::size_t>(length - 1), '\xFF');
    }
  }
  if (control & 1) out += payload.substr(0, 188 - out.size());
  // Takes effect when the caller asks for control 1 with a payload under 184 bytes; the fill then
  // counts as payload.
  out.resize(188, '\xFF');
  return out;
}

std::string TsPesStart(int streamId, std::string_view payload, int headerData) {
  std::string out = StartCode(streamId);
  // Zero leaves the length open, which the standard allows for video in a transport stream.
  Put16(out, 0);
  out += Bytes({0x81, 0x00, headerData});
  out.append(static_cast<std::size_t>(headerData), '\xFF');
  out += payload;
  return out;
}

// 400 bytes become parts of 184, 184 and 32, the last one stuffed by an adaptation field of length
// 151. Only the first packet has the unit start flag, and an empty pes gives no packets.
std::string TsPackets(int pid, std::string_view pes) {
  std::string out;
  bool first = true;
  while (!pes.empty()) {
    std::string_view part = pes.substr(0, 184);
    out += TsPacket(
        pid, part,
        TsFields{
            .payloadUnitStart = first, .adaptationFieldControl = 0, .adaptationFieldLength = {}});
    pes.remove_prefix(part.size());
    first = false;
  }
  return out;
}

std::string Pattern(std::size_t size, int seed) {
  std::string out(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    // The remainder is 0 to 254 and the added 1 rules out zero. Seed 1 starts 2, 9, 16, and the
    // pattern repeats after 255 bytes.
    int value = static_cast<int>((static_cast<std::size_t>(seed) + i * 7) % 255) + 1;
    out[i] = static_cast<char>(value);
  }
  return out;
}

// --- MPEG-2 video syntax ---
std::string SequenceHeader(unsigned width, unsigned height, unsigned aspect, unsigned frameRate) {
  // Width and height are 12 bits each and share the middle byte: 720 x 576 gives 2D 02 40. The
  // aspect code is the high half of the next byte.
  return Bytes({0x00, 0x00, 0x01, 0xB3,  // sequence_header_code
                static_cast<int>(width >> 4),
                static_cast<int>(((width & 0x0F) << 4) | (height >> 8)),
                static_cast<int>(height & 0xFF), static_cast<int>((aspect << 4) | frameRate), 0x12,
                0x34, 0x57, 0xE0});  // bit_rate_value, marker, vbv_buffer_size, flags
}

std::string SequenceExtension() {
  return Bytes({0x00, 0x00, 0x01, 0xB5,                // extension_start_code
                0x14, 0x8A, 0x00, 0x01, 0x80, 0x00});  // identifier 1, profile and level, ...
}

std::string SequenceDisplayExtension(unsigned displayWidth, unsigned displayHeight, bool colour,
                                     std::string colourBytes) {
  std::string bytes = Bytes({0x00, 0x00, 0x01, 0xB5,                // extension_start_code
                             0x20 | (2 << 1) | (colour ? 1 : 0)});  // identifier 2, video_format
  if (colour) bytes += colourBytes;
  // The sizes are 14 bits each with a marker bit (0x02) between them, and the last three bits are
  // zero: 720 x 576 gives 0B 42 12 00.
  bytes += Bytes({static_cast<int>(displayWidth >> 6),
                  static_cast<int>(((displayWidth & 0x3F) << 2) | 0x02 | (displayHeight >> 13)),
                  static_cast<int>((displayHeight >> 5) & 0xFF),
                  static_cast<int>((displayHeight & 0x1F) << 3)});
  return bytes;
}

std::string PictureHeader() {
  return Bytes({0x00, 0x00, 0x01, 0x00,  // picture_start_code
                0x00, 0x0F, 0xFF, 0xF8});
}

std::string Payload(std::size_t count) {
  std::string bytes(count, '\0');
  // Values stay within 0x40 to 0xBF, so no start-code prefix can form.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(0x40 + (i * 7) % 0x80);
  return bytes;
}

std::vector<std::size_t> SequenceHeaders(const std::string& data) {
  const std::string code = Bytes({0x00, 0x00, 0x01, 0xB3});
  std::vector<std::size_t> found;
  // The code cannot overlap itself, so the search may skip all four bytes.
  for (std::size_t at = data.find(code); at != std::string::npos; at = data.find(code, at + 4)) {
    if (at + 7 < data.size()) found.push_back(at);
  }
  return found;
}

}  // namespace camdrop::test
