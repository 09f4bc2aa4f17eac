/*
 * Classifies a file in two stages. The first bytes alone settle a plain MPEG-2 video stream or a
 * foreign file; packs and transport streams go on to a scan. There a handler picks the first
 * stream with a sequence header, and its Done ends the scan once the version is told.
 */
#include "aspect/mpeg2_video_file.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "aspect/video_headers.h"
#include "aspect/video_stream.h"
#include "aspect/video_version.h"
#include "mpeg/file_start.h"
#include "mpeg/start_codes.h"
#include "platform/files.h"

namespace camdrop {

namespace {

// Follows the first video stream that has a sequence header until the start code after
// that header tells its version: MPEG-2 puts a sequence extension there.
class FirstVideoVersion final : public HeaderHandler {
 public:
  int BytesWanted(std::uint8_t code, std::int64_t, int stream) override {
    if (stream_ == 0) {
      if (code != mpeg::kSequenceHeaderCode) return 0;
      stream_ = stream;
      versions_.StartCode(stream, code);
      return 0;
    }
    // Streams interleave, so another stream's start code must not pass for the one after the
    // header.
    if (stream != stream_) return 0;
    if (versions_.StartCode(stream, code)) return 1;  // an extension: its identifier tells
    // Any other code right after the header settles it too: B3 followed by B8 has no extension.
    told_ = true;
    return 0;
  }
  int Collected(const HeaderBytes& header) override {
    versions_.ExtensionByte(header.stream, header.bytes[0]);
    told_ = true;
    return 0;
  }
  void CutShort(const HeaderBytes&) override {}
  bool Done() override { return told_; }

  // Without told_, a stream that ends before the verdict would count as MPEG-1 and be refused.
  bool Mpeg1Video() const { return told_ && !versions_.IsMpeg2(stream_); }

 private:
  int stream_ = 0;  // of the first sequence header; 0 until it is found
  VideoVersions versions_;
  bool told_ = false;
};

}  // namespace

VideoFileKind TellVideoFile(const std::string& path) {
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) return VideoFileKind::kUnreadable;
  std::vector<std::uint8_t> head(kFileStartBytes);
  const std::size_t got = std::fread(head.data(), 1, head.size(), file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return VideoFileKind::kUnreadable;
  // A short read means the whole file is in head, so its size is known; a file of exactly
  // kFileStartBytes still gives -1.
  const auto fileSize = got < head.size() ? static_cast<std::int64_t>(got) : std::int64_t{-1};
  switch (TellFileStart(std::span(head.data(), got), fileSize)) {
    case FileStart::kOther: return VideoFileKind::kOther;
    case FileStart::kMpeg2VideoStream: return VideoFileKind::kMpeg2Video;
    case FileStart::kMpeg2Packs:
    case FileStart::kMpeg1Packs:
    case FileStart::kTransportStream: break;
  }
  FirstVideoVersion video;
  const VideoRead read = ScanVideoStream(path, video);
  if (!read.opened || read.readFailed) return VideoFileKind::kUnreadable;
  return video.Mpeg1Video() ? VideoFileKind::kOther : VideoFileKind::kMpeg2Video;
}

}  // namespace camdrop
