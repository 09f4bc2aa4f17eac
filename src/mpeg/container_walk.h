// The walk that fits the container: its packs and packets from its start on.
#pragma once

#include <cstdio>
#include <string>

#include "common/progress.h"
#include "mpeg/bit_reader.h"
#include "mpeg/container_probe.h"
#include "mpeg/payload_sink.h"

namespace camdrop {

// Walks the program stream (WalkProgramStream, with the progress, cancel flag and
// messages) or transport stream (WalkTransportStream, with the messages) that begins
// where the reader stands, as FindContainerStart left it; nothing for kNone. Throws
// MpegError on a fatal error.
void WalkContainer(BitReader& reader, const ContainerStart& start, PayloadSink& sink,
                   const std::string& path, const ProgressCallback& progress,
                   const CancelFlag* cancelFlag, std::FILE* messages);

}  // namespace camdrop
