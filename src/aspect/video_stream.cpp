#include "aspect/video_stream.h"

#include <atomic>
#include <limits>
#include <new>

#include "mpeg/bit_reader.h"
#include "mpeg/container_probe.h"
#include "mpeg/container_walk.h"
#include "mpeg/mpeg_error.h"
#include "mpeg/payload_sink.h"
#include "mpeg/start_codes.h"
#include "platform/files.h"

namespace camdrop {

using namespace mpeg;

namespace {

std::atomic<int> blockSize{kVideoReadBlockSize};

// Video payload on to the scanners.
class VideoSink final : public PayloadSink {
 public:
  VideoSink(VideoStreamScanners& scanners, HeaderHandler& handler)
      : scanners_(scanners), handler_(handler) {}
  void Take(int slot, std::span<const std::uint8_t> bytes, std::int64_t offset) override {
    scanners_.Feed(slot, bytes, offset);
  }
  bool Wants(int streamId) const override { return IsVideoStream(streamId); }
  void Mpeg1ProgramStream() override {
    mpeg1Packs = true;
    handler_.Mpeg1Packs();
  }
  bool Done() override { return handler_.Done(); }

  bool mpeg1Packs = false;

 private:
  VideoStreamScanners& scanners_;
  HeaderHandler& handler_;
};

}  // namespace

void SetVideoReadBlockSize(int bytes) { blockSize = bytes > 0 ? bytes : kVideoReadBlockSize; }
int VideoReadBlockSize() { return blockSize; }

VideoRead ScanVideoStream(const std::string& path, HeaderHandler& handler) {
  VideoRead result;
  try {
    BitReader reader(VideoReadBlockSize());
    try {
      OpenReader(reader, path);
    } catch (const MpegError&) {
      // Missing or unreadable; an empty file holds no video and is read to its end.
      result.opened = platform::FileExists(path) && platform::FileSizeOnDisk(path).value_or(1) == 0;
      return result;
    }
    result.opened = true;
    VideoStreamScanners scanners(handler);
    VideoSink sink(scanners, handler);
    try {
      const ContainerStart start = FindContainerStart(reader);
      if (start.kind != Container::kNone) {
        WalkContainer(reader, start, sink, path, nullptr, nullptr, nullptr);
      } else {
        // Neither packs nor packets: the file is the video stream itself, from its start.
        OpenReaderAt(reader, path, 0);
        while (!ReaderAtEnd(reader) && !handler.Done()) {
          const std::int64_t offset = ReaderOffset(reader);
          TakeBlockBytes(reader, std::numeric_limits<std::int64_t>::max(),
                         [&](std::span<const std::uint8_t> bytes) {
                           scanners.Feed(kVideoStream0, bytes, offset);
                         });
        }
      }
    } catch (const MpegError&) {
      // A read error, or damage that the demultiplexer would stop at: what came before
      // stands, the rest of the stream is not seen.
      result.readFailed = reader.readFailed;
    }
    result.mpeg1Packs = sink.mpeg1Packs;
    scanners.End();
  } catch (const std::bad_alloc&) {
    result.opened = false;
  }
  return result;
}

}  // namespace camdrop
