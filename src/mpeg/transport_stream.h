// MPEG-2 transport streams (ISO/IEC 13818-1, 188-byte packets, or 192 with a 4-byte time
// code before each), split by following the PES packets of each PID without reading the
// program tables.
#pragma once

#include "mpeg/bit_reader.h"
#include "mpeg/payload_sink.h"
#include "mpeg/start_codes.h"
#include "mpeg/walk_options.h"

namespace camdrop {

// Walks the packets from the sync byte where the reader stands to the end of the input or
// the sink's Done, handing the PES payload of the streams the sink wants to it;
// the reader stays open. `packetSize` is the distance from one sync byte to the next
// (kTransportPacketSize or kTimeCodedPacketSize, see FindContainerStart). Video 0xE0 and
// audio 0xC0 go to their slots, private stream 1 whole (less any substream header) to slot
// 0xBD. The messages get the line that names the kind of stream (with the reader's path)
// and, as kDamage, each loss of sync and each packet whose adaptation field overruns it:
// the walk goes on at the next sync byte, or the next packet. Returns how many times
// damage was passed over. Throws MpegError when the file can't be read or no memory is
// left for the table of PIDs.
int WalkTransportStream(BitReader& reader, PayloadSink& sink, const WalkMessages& messages,
                        int packetSize = mpeg::kTransportPacketSize);

}  // namespace camdrop
