// MPEG-2 video syntax (ISO/IEC 13818-2) that the widescreen test and the patch read.
#pragma once

#include <cstdint>

namespace camdrop::mpeg {

inline constexpr std::uint8_t kSequenceHeaderCode = 0xB3;
inline constexpr std::uint8_t kExtensionStartCode = 0xB5;

// extension_start_code_identifier (high nibble of the byte after 00 00 01 B5).
inline constexpr std::uint8_t kSequenceExtensionId = 1;
inline constexpr std::uint8_t kSequenceDisplayExtensionId = 2;

// aspect_ratio_information (high nibble of byte 3 of a sequence header).
inline constexpr std::uint8_t kAspect4By3 = 2;
inline constexpr std::uint8_t kAspect16By9 = 3;

}  // namespace camdrop::mpeg
