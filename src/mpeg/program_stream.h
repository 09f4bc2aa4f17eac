// The program-stream loop: MPEG-2 (ISO/IEC 13818-1) and MPEG-1 (ISO/IEC 11172-1)
// program streams split into video 0xE0, audio 0xC0 and, in MPEG-2, the AC-3, DTS and
// linear PCM substreams of private stream 1.
#pragma once

#include "mpeg/bit_reader.h"
#include "mpeg/payload_sink.h"
#include "mpeg/walk_options.h"

namespace camdrop {

// Walks the packs and packets from the pack start code where the reader stands to the end
// of the input, a cancel or the sink's Done, handing the payload of the streams the sink
// wants (each substream of private stream 1 in a slot of its own) to the sink. A program
// end code is passed over to the next pack header: clips joined end to end are read whole.
// Progress, the percent of the file read, goes to the callback, or without one to the
// messages, which also get the line that names the kind of stream (with the reader's
// path). A damaged packet, or bytes where a start code should be, are told as kDamage and
// passed over to the next start code of a pack, system header or packet. The reader stays
// open. Returns how many times damage was passed over. Throws MpegError when the file
// can't be read.
int WalkProgramStream(BitReader& reader, PayloadSink& sink, const WalkOptions& options);

}  // namespace camdrop
