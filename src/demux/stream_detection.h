// Finds where an MPEG stream begins in a file that may start with anything: a cut-off
// program stream, junk left on a card, or a file that holds no stream at all.
#pragma once

#include "demux/bit_reader.h"

namespace camdrop {

enum class StreamKind { kProgram, kTransport };

// Sync bytes in a row, one transport packet apart, that make a transport stream. One
// 0x47 is met every 256 bytes of anything; five at the right spacing are a 1 in 2^32
// chance, and any real transport stream longer than 752 bytes has them.
inline constexpr int kTransportSyncRun = 5;

// Moves a freshly opened reader to the first byte that begins a pack start code
// (00 00 01 BA) or a run of kTransportSyncRun sync bytes 188 bytes apart, whichever comes
// first, and tells which it is. Throws DemuxError "Unknown file type." at the end of the
// input without either.
StreamKind FindStreamStart(BitReader& reader);

}  // namespace camdrop
