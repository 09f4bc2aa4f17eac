// MPEG-2 transport streams (ISO/IEC 13818-1, 188-byte packets, or 192 with a 4-byte time
// code before each), split by following the PES packets of each PID without reading the
// program tables.
#pragma once

#include <cstdio>
#include <string>

#include "mpeg/bit_reader.h"
#include "mpeg/payload_sink.h"
#include "mpeg/start_codes.h"

namespace camdrop {

// Walks the packets from the sync byte where the reader stands to the end of the input or
// the sink's Done, handing the PES payload of the streams the sink wants to it;
// the reader stays open. `packetSize` is the distance from one sync byte to the next
// (kTransportPacketSize or kTimeCodedPacketSize, see FindContainerStart). Video 0xE0 and
// audio 0xC0 go to their slots, private stream 1 whole (less any substream header) to slot
// 0xBD. The opening message goes to `messages` (may be null). Throws MpegError on a fatal
// error.
void WalkTransportStream(BitReader& reader, PayloadSink& sink, const std::string& path,
                         std::FILE* messages, int packetSize = mpeg::kTransportPacketSize);

}  // namespace camdrop
