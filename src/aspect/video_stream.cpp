#include "aspect/video_stream.h"

#include <atomic>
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

// Passes a source on to a reader and, while `tapping`, hands each byte of the stream once,
// in order, to `whole` as the video stream itself: the reader's reads from the next byte
// not yet handed on are its blocks (and the looks ahead at a block's end), which reach
// every byte up to wherever the search for the container stops.
class TappedSource final : public ReaderSource {
 public:
  TappedSource(ReaderSource& source, VideoStreamScanners& whole) : source_(source), whole_(whole) {}

  std::int64_t Read(std::int64_t offset, std::uint8_t* to, std::size_t count) override {
    const std::int64_t got = source_.Read(offset, to, count);
    if (tapping && got > 0 && offset <= handed_ && handed_ < offset + got) {
      const std::int64_t skip = handed_ - offset;
      whole_.Feed(kVideoStream0,
                  std::span<const std::uint8_t>(to + skip, static_cast<std::size_t>(got - skip)),
                  handed_);
      handed_ = offset + got;
    }
    return got;
  }
  void Consumed(std::int64_t offset) override { source_.Consumed(offset); }
  std::int64_t Length() override { return source_.Length(); }

  bool tapping = true;

 private:
  ReaderSource& source_;
  VideoStreamScanners& whole_;
  std::int64_t handed_ = 0;  // bytes handed to `whole_`
};

// A file read through its descriptor, without the stream's buffer, so that a read limit
// is also the limit of what the system reads.
class FileSource final : public ReaderSource {
 public:
  explicit FileSource(const std::string& path)
      : file_(platform::OpenFile(path, "rb")),
        length_(static_cast<std::int64_t>(platform::FileLength(path).value_or(0))) {
    if (file_ != nullptr) std::setvbuf(file_, nullptr, _IONBF, 0);
  }
  ~FileSource() {
    if (file_ != nullptr) std::fclose(file_);
  }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  bool IsOpen() const { return file_ != nullptr; }

  std::int64_t Read(std::int64_t offset, std::uint8_t* to, std::size_t count) override {
    if (offset != position_ && !platform::SeekFile(file_, offset, SEEK_SET)) return -1;
    const std::size_t got = std::fread(to, 1, count, file_);
    if (std::ferror(file_) != 0) return -1;
    position_ = offset + static_cast<std::int64_t>(got);
    return static_cast<std::int64_t>(got);
  }
  void Consumed(std::int64_t) override {}
  std::int64_t Length() override { return length_; }

 private:
  std::FILE* file_;
  std::int64_t length_;
  std::int64_t position_ = 0;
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
      result.container = WalkFile(reader, sink, {}, Unpacketed::kVideoStream).walked;
      result.wholeStream = result.container == Container::kVideoStream;
    } catch (const MpegError&) {
      // A read error: what came before stands, the rest of the stream is not seen.
      result.readFailed = reader.readFailed;
    }
    result.mpeg1Packs = sink.mpeg1Packs;
    scanners.End();
  } catch (const std::bad_alloc&) {
    result.opened = false;
  }
  return result;
}

VideoRead ScanVideoStream(ReaderSource& source, HeaderHandler& handler, HeaderHandler& whole,
                          std::int64_t readLimit) {
  VideoRead result;
  try {
    BitReader reader(VideoReadBlockSize());
    reader.readLimit = readLimit;
    VideoStreamScanners scanners(handler);
    VideoStreamScanners wholeScanners(whole);
    VideoSink sink(scanners, handler);
    TappedSource tapped(source, wholeScanners);
    result.opened = true;
    try {
      OpenReaderOnSource(reader, tapped, "the stream");
      const ContainerStart start = FindContainerStart(reader);
      tapped.tapping = false;
      result.container = start.kind;
      result.wholeStream = start.kind == Container::kNone;
      WalkContainer(reader, start, sink, {});
    } catch (const MpegError&) {
      // An empty stream or a read error: what came before stands.
      result.readFailed = reader.readFailed;
    }
    // The reads reached the limit, short of the stream's end (a limit of 0 too, which
    // left the stream looking empty): fileOffset is where the reader's last block ended.
    result.cut = source.Length() > readLimit && reader.fileOffset >= readLimit;
    result.mpeg1Packs = sink.mpeg1Packs;
    if (result.wholeStream) {
      wholeScanners.End();
    } else {
      scanners.End();
    }
  } catch (const std::bad_alloc&) {
    result.opened = false;
  }
  return result;
}

VideoRead ScanVideoStreamOnce(const std::string& path, HeaderHandler& handler, HeaderHandler& whole,
                              std::int64_t readLimit) {
  FileSource file(path);
  if (!file.IsOpen()) return {};
  return ScanVideoStream(file, handler, whole, readLimit);
}

}  // namespace camdrop
