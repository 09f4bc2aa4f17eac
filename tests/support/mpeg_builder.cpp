#include "support/mpeg_builder.h"

namespace camdrop::test {

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

std::string SequenceHeader(unsigned width, unsigned height, unsigned aspect, unsigned frameRate) {
  return Bytes({0x00, 0x00, 0x01, 0xB3,  // sequence_header_code
                static_cast<int>(width >> 4),
                static_cast<int>(((width & 0x0F) << 4) | (height >> 8)),
                static_cast<int>(height & 0xFF),
                static_cast<int>((aspect << 4) | frameRate),
                0x12, 0x34, 0x57, 0xE0});  // bit_rate_value, marker, vbv_buffer_size, flags
}

std::string SequenceExtension() {
  return Bytes({0x00, 0x00, 0x01, 0xB5,  // extension_start_code
                0x14, 0x8A, 0x00, 0x01, 0x80, 0x00});  // identifier 1, profile and level, ...
}

std::string SequenceDisplayExtension(unsigned displayWidth, unsigned displayHeight, bool colour,
                                     std::string colourBytes) {
  std::string bytes = Bytes({0x00, 0x00, 0x01, 0xB5,  // extension_start_code
                             0x20 | (2 << 1) | (colour ? 1 : 0)});  // identifier 2, video_format
  if (colour) bytes += colourBytes;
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
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(0x40 + (i * 7) % 0x80);
  return bytes;
}

}  // namespace camdrop::test
