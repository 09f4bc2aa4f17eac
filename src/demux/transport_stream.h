// MPEG-2 transport streams (ISO/IEC 13818-1, 188-byte packets, or 192 with a 4-byte time
// code before each), split by following the PES packets of each PID without reading the
// program tables.
#pragma once

#include <cstdio>
#include <string>

#include "demux/bit_reader.h"
#include "demux/payload_sink.h"
#include "demux/stream_ids.h"
#include "demux/stream_outputs.h"

namespace camdrop {

// Walks the packets from the sync byte where the reader stands to the end of the input or
// the sink's Done, handing the PES payload of the streams the sink wants to it as below;
// the reader stays open. `packetSize` is the distance from one sync byte to the next
// (kTransportPacketSize or kTimeCodedPacketSize, see FindStreamStart). Throws DemuxError
// on a fatal error.
void WalkTransportStream(BitReader& reader, PayloadSink& sink, const std::string& path,
                         std::FILE* messages, int packetSize = demux::kTransportPacketSize);

// Reads from the sync byte where the reader stands to the end of the input, then closes
// the reader and the outputs. Video 0xE0 and audio 0xC0 go to their slots, private stream
// 1 whole (less any substream header) to slot 0xBD. The opening message goes to
// `messages` (may be null). Throws DemuxError on a fatal error.
void DemuxTransportStream(BitReader& reader, StreamOutputs& outputs, const std::string& path,
                          std::FILE* messages, int packetSize = demux::kTransportPacketSize);

}  // namespace camdrop
