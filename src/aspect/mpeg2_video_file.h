// Whether a file is MPEG-2 video, the only kind whose sequence headers may be rewritten in
// place: a program stream, transport stream or video elementary stream from its first byte
// (mpeg/file_start.h), and in a program or transport stream a first video stream whose
// first sequence header is not MPEG-1 video's (aspect/video_version.h). In any other file
// (a ZIP or a text that holds a video or the bytes 00 00 01 B3) such bytes are the file's
// own data, and MPEG-1 video has no aspect_ratio_information to repair.
#pragma once

#include <string>

namespace camdrop {

enum class VideoFileKind {
  kMpeg2Video,  // also a stream whose video holds no sequence header at all
  kOther,
  kUnreadable,  // it could not be opened or read
};

// Reads the start of the file at `path`, and of a program or transport stream its packets
// up to the first video stream's first sequence header and the start code after it.
VideoFileKind TellVideoFile(const std::string& path);

}  // namespace camdrop
