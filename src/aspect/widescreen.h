// Finds camcorder videos that are widescreen but whose MPEG-2 sequence headers say 4:3.
#pragma once

#include <string>

namespace camdrop {

// True when the first sequence header of the video at `path` says 4:3 and the first
// sequence display extension of its video stream gives another width (or there is none):
// its copy needs the aspect patch. The video streams are read through the packets
// (aspect/video_stream.h), so headers that packets split count and start codes in other
// streams don't; MPEG-1 video (in MPEG-1 packs, one whose first sequence header is not
// followed by a sequence extension) gives false. The file is only read; every failure
// gives false.
bool IsMislabelledWidescreen(const std::string& path);

}  // namespace camdrop
