// Finds camcorder videos that are widescreen but whose MPEG-2 sequence headers say 4:3.
#pragma once

#include <string>

namespace camdrop {

// True when the first sequence header of the video at `path` says 4:3 and the first
// sequence display extension gives another width (or there is none): its copy needs the
// aspect patch. The file is only read; every failure gives false.
bool IsMislabelledWidescreen(const std::string& path);

}  // namespace camdrop
