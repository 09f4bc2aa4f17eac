// The walk that fits what a file holds: the packs and packets of a program or transport
// stream from its start on or, in a file with neither, the video elementary stream that
// the file itself may be.
#pragma once

#include "mpeg/bit_reader.h"
#include "mpeg/container_probe.h"
#include "mpeg/payload_sink.h"
#include "mpeg/walk_options.h"

namespace camdrop {

// What a file with neither packs nor packets is taken for.
enum class Unpacketed {
  kNothing,      // no stream at all
  kVideoStream,  // the video stream itself (0xE0), from the file's first byte
};

struct WalkSummary {
  Container walked = Container::kNone;  // what was walked; kNone: nothing
  int damaged = 0;                      // damaged packets passed over to the next start code
};

// Walks what begins where the reader stands, as FindContainerStart left it, or, for
// kVideoStream, hands every byte from there on to the sink as stream 0xE0 (until its
// Done); nothing for kNone. Damage is told to the messages as kDamage and passed over.
// Throws MpegError when the file can't be read.
WalkSummary WalkContainer(BitReader& reader, const ContainerStart& start, PayloadSink& sink,
                          const WalkOptions& options);

// Finds the start of the stream from where the reader stands on (FindContainerStart) and
// walks it. With neither packs nor packets, `unpacketed` says what the file is: with
// kVideoStream, a reader on a file reads it again from its first byte as the video stream;
// a reader on a source, which can't go back, walks nothing. Throws MpegError when the file
// can't be read.
WalkSummary WalkFile(BitReader& reader, PayloadSink& sink, const WalkOptions& options,
                     Unpacketed unpacketed);

}  // namespace camdrop
