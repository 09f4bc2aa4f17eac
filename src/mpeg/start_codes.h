// Start codes and stream ids of MPEG systems streams (ISO/IEC 11172-1, ISO/IEC 13818-1),
// and the codes of the MPEG video syntax (ISO/IEC 13818-2, ISO/IEC 11172-2) that the aspect
// repair and the picture search read.
#pragma once

#include <cstdint>

namespace camdrop::mpeg {

inline constexpr std::uint32_t kStartCodePrefix = 0x000001;  // 00 00 01, before every code
inline constexpr std::uint32_t kProgramEndCode = 0x000001B9;
inline constexpr std::uint32_t kPackStartCode = 0x000001BA;
inline constexpr std::uint32_t kSystemHeaderStartCode = 0x000001BB;

// Lowest code byte of the systems layer; the codes below it belong to the video syntax
// (pictures, slices, sequence headers) and show up inside video payload.
inline constexpr int kFirstSystemCode = 0xB9;

inline constexpr int kProgramStreamMap = 0xBC;
inline constexpr int kPrivateStream1 = 0xBD;
inline constexpr int kPaddingStream = 0xBE;
inline constexpr int kPrivateStream2 = 0xBF;
inline constexpr int kAudioStream0 = 0xC0;
inline constexpr int kVideoStream0 = 0xE0;
inline constexpr int kLastVideoStream = 0xEF;
inline constexpr int kEcmStream = 0xF0;
inline constexpr int kEmmStream = 0xF1;
inline constexpr int kDsmccStream = 0xF2;
inline constexpr int kH2221TypeEStream = 0xF8;
inline constexpr int kProgramStreamDirectory = 0xFF;

inline constexpr std::uint8_t kTransportSyncByte = 0x47;
inline constexpr int kTransportPacketSize = 188;
// A 4-byte time code before each packet, as camcorders record .m2ts and .TOD files.
inline constexpr int kTimeCodedPacketSize = 192;
inline constexpr int kTransportPayloadSize = 184;  // after the 4-byte packet header
inline constexpr int kPidCount = 8192;
inline constexpr int kHighestReservedPid = 15;  // PIDs 0 to 15 carry tables, never PES

// MPEG-2 video syntax: start code values, extension ids and aspect ratios.
inline constexpr std::uint8_t kSequenceHeaderCode = 0xB3;
inline constexpr std::uint8_t kExtensionStartCode = 0xB5;
inline constexpr std::uint8_t kPictureStartCode = 0x00;
inline constexpr std::uint8_t kUserDataCode = 0xB2;
inline constexpr std::uint8_t kSequenceEndCode = 0xB7;
inline constexpr std::uint8_t kGroupStartCode = 0xB8;

// picture_coding_type (3 bits after temporal_reference) of an intra-coded picture.
inline constexpr int kIntraCoded = 1;

// extension_start_code_identifier (high nibble of the byte after 00 00 01 B5).
inline constexpr std::uint8_t kSequenceExtensionId = 1;
inline constexpr std::uint8_t kSequenceDisplayExtensionId = 2;
inline constexpr std::uint8_t kPictureCodingExtensionId = 8;

// picture_structure (low 2 bits of byte 2 of a picture coding extension): a frame, or
// one of its two fields coded apart.
inline constexpr int kFramePicture = 3;

// aspect_ratio_information (high nibble of byte 3 of a sequence header).
inline constexpr std::uint8_t kAspect4By3 = 2;
inline constexpr std::uint8_t kAspect16By9 = 3;
inline constexpr std::uint8_t kAspect221By100 = 4;

// MPEG video streams 0xE0 to 0xEF.
inline bool IsVideoStream(int streamId) {
  return streamId >= kVideoStream0 && streamId <= kLastVideoStream;
}

// Streams whose packets have no PES header extension after PES_packet_length.
inline bool HasNoPesHeader(int streamId) {
  switch (streamId) {
    case kProgramStreamMap:
    case kPaddingStream:
    case kPrivateStream2:
    case kEcmStream:
    case kEmmStream:
    case kDsmccStream:
    case kH2221TypeEStream:
    case kProgramStreamDirectory: return true;
    default: return false;
  }
}

// Substreams of private stream 1, by their id byte.
inline bool IsAc3Substream(int id) { return id >= 0x80 && id <= 0x87; }
inline bool IsDtsSubstream(int id) { return id >= 0x88 && id <= 0x8F; }
inline bool IsLpcmSubstream(int id) { return id >= 0xA0 && id <= 0xAF; }
inline bool IsSubpictureSubstream(int id) { return id >= 0x20 && id <= 0x3F; }

// Bytes of a substream's header after its id: frame count and first access unit pointer,
// and for linear PCM its 3 bytes of audio parameters as well.
inline int SubstreamHeaderBytes(int id) {
  if (IsAc3Substream(id) || IsDtsSubstream(id)) return 3;
  if (IsLpcmSubstream(id)) return 6;
  return 0;
}

}  // namespace camdrop::mpeg
