// Bytes of MPEG-2 video syntax (ISO/IEC 13818-2) for tests, built field by field.
#pragma once

#include <cstdint>
#include <string>

namespace camdrop::test {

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

// A byte string from a list of values: Bytes({0x00, 0x00, 0x01, 0xB3}).
std::string Bytes(std::initializer_list<int> values);

}  // namespace camdrop::test
