// Splits an MPEG program stream or transport stream into one file per elementary stream,
// beside the input: <name>.m2v (video 0xE0), <name>.m2a (audio 0xC0), <name>.ac3, .dts,
// .pcm (substreams of private stream 1) and <name>.mpg (private stream 1 where it is not
// split). The input is never changed.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "common/progress.h"
#include "demux/demux_error.h"

namespace camdrop {

// What a run wrote: the path of every stream file, in the order they appeared.
struct DemuxResult {
  std::vector<std::string> files;
};

// Every stream file beside `copyPath` that a demultiplexing of it could have written and
// that exists now (its base name with a stream extension, or a tagged second-stream name).
std::vector<std::string> ExistingStreamFiles(const std::string& copyPath);

// Returns when the run is over: finished, cancelled (program streams only), or after a
// transport stream. Progress goes to the callback; with an empty one the percentages are
// printed to `messages` as "%d\r". `messages` also receives the line that names the kind
// of stream; null means no messages at all.
// Throws DemuxError with the message for the user on a fatal error; the input and every
// output are closed by then, the outputs holding every byte received.
DemuxResult Demultiplex(const std::string& path, const ProgressCallback& progress,
                const CancelFlag* cancelFlag, std::FILE* messages = stdout);

}  // namespace camdrop
