// Search for MPEG start codes (00 00 01 and a value byte) in the raw bytes of a file;
// packs and packets are not parsed.
#pragma once

#include <cstdint>

#include "aspect/buffered_file.h"

namespace camdrop {

// Finds the next start code from the position on. True when found: `window` holds
// 00 00 01 and the value, and the position stands just after the value byte, where the
// next search begins. Zero bytes before 00 00 01 are passed over. False at the end.
bool NextStartCode(BufferedFile& file, std::uint8_t window[4]);

// Finds the next start code whose value byte is `value`; true when found, the position
// just after its value byte.
bool FindStartCode(BufferedFile& file, std::uint8_t value);

}  // namespace camdrop
