#include "aspect/video_stream.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "demux/bit_reader.h"
#include "demux/demux_error.h"
#include "demux/payload_sink.h"
#include "demux/program_stream.h"
#include "demux/stream_detection.h"
#include "demux/stream_ids.h"
#include "demux/transport_stream.h"
#include "platform/files.h"

namespace camdrop {

using namespace demux;

namespace {

std::atomic<int> blockSize{kVideoReadBlockSize};

// How many syncs in a row make a transport stream, as for the demultiplexer.
constexpr int kSyncRun = kTransportSyncRun;

bool IsPackStart(const std::uint8_t* b) { return b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] == 0xBA; }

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

// The first index from `from` on where `value` lies, or `n`.
std::size_t FindByte(const std::uint8_t* b, std::size_t from, std::size_t n, std::uint8_t value) {
  if (from >= n) return n;
  const void* hit = std::memchr(b + from, value, n - from);
  return hit != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - b) : n;
}

// The first index from `from` on where a whole pack start code lies, or `n`; found by its
// last byte.
std::size_t FindPackStart(const std::uint8_t* b, std::size_t from, std::size_t n) {
  for (std::size_t last = FindByte(b, from + 3, n, 0xBA); last < n;
       last = FindByte(b, last + 1, n, 0xBA)) {
    if (IsPackStart(b + last - 3)) return last - 3;
  }
  return n;
}

// The container start in `head`, whose first byte lies at `headOffset` of a file of
// `fileSize` bytes (-1: the file goes on past `head`, its size unknown). The first sync
// byte or pack start code decides, as a look at each byte in turn would.
bool FindStart(std::span<const std::uint8_t> head, std::int64_t headOffset, std::int64_t fileSize,
               ContainerStart& start) {
  const std::uint8_t* b = head.data();
  const std::size_t n = head.size();
  const bool endsFile = fileSize >= 0;
  // Where the head ends, a zero may begin a pack start code that the file goes on with.
  const std::size_t cut = endsFile ? n : FindByte(b, n >= 3 ? n - 3 : 0, n, 0);
  const std::size_t pack = FindPackStart(b, 0, n);
  for (std::size_t sync = FindByte(b, 0, n, kTransportSyncByte);;
       sync = FindByte(b, sync + 1, n, kTransportSyncByte)) {
    const std::size_t next = std::min({sync, pack, cut});
    if (next == n) break;
    if (next == cut && cut < n) return false;
    if (next == pack) {
      start = {VideoContainer::kProgramStream, headOffset + static_cast<std::int64_t>(pack)};
      return true;
    }
    const int size = TransportPacketSizeAt(
        [&](std::int64_t ahead) {
          const std::size_t i = sync + static_cast<std::size_t>(ahead);
          if (i < n) return int{b[i]};
          return endsFile ? kPastFileEnd : kPastBytesAtHand;
        },
        endsFile ? fileSize : std::numeric_limits<std::int64_t>::max());
    if (size == kPastBytesAtHand) return false;  // every sync the run needs must be in hand
    if (size > 0) {
      start = {VideoContainer::kTransportStream, headOffset + static_cast<std::int64_t>(sync),
               size};
      return true;
    }
  }
  if (!endsFile) return false;
  start = {VideoContainer::kVideoStream, 0};
  return true;
}

// The start of a file whose first block holds none: looked for block by block, each
// overlapping the one before by the bytes a sync run needs.
bool FindContainerStartInFile(const std::string& path, ContainerStart& start) {
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) return false;
  constexpr std::size_t kBlock = 64 * 1024, kKeep = (kSyncRun - 1) * kTimeCodedPacketSize + 4;
  std::vector<std::uint8_t> block(kBlock + kKeep);
  std::size_t held = 0;
  std::int64_t blockOffset = 0;
  bool found = false;
  for (;;) {
    const std::size_t got = std::fread(block.data() + held, 1, block.size() - held, file);
    if (got == 0 && std::ferror(file)) break;
    held += got;
    const bool end = got == 0 || held < block.size();
    if (FindStart(std::span(block.data(), held), blockOffset,
                  end ? blockOffset + static_cast<std::int64_t>(held) : -1, start)) {
      found = true;
      break;
    }
    if (end) break;
    std::copy(block.end() - kKeep, block.end(), block.begin());
    blockOffset += static_cast<std::int64_t>(held - kKeep);
    held = kKeep;
  }
  std::fclose(file);
  return found;
}

}  // namespace

void SetVideoReadBlockSize(int bytes) { blockSize = bytes > 0 ? bytes : kVideoReadBlockSize; }
int VideoReadBlockSize() { return blockSize; }

bool FindContainerStart(std::span<const std::uint8_t> head, bool wholeFile, ContainerStart& start) {
  return FindStart(head, 0, wholeFile ? static_cast<std::int64_t>(head.size()) : -1, start);
}

ContainerStart LocateContainer(const BitReader& reader, const std::string& path) {
  const bool wholeFile = reader.bytesInBuffer < reader.blockSize;
  ContainerStart start;
  if (!FindContainerStart(std::span(reader.buffer.get(), static_cast<std::size_t>(reader.bytesInBuffer)),
                          wholeFile, start) &&
      !FindContainerStartInFile(path, start)) {
    start = {VideoContainer::kVideoStream, 0};
  }
  return start;
}

VideoRead ScanVideoStream(const std::string& path, HeaderHandler& handler) {
  VideoRead result;
  try {
    BitReader reader(VideoReadBlockSize());
    try {
      OpenReader(reader, path);
    } catch (const DemuxError&) {
      // Missing or unreadable; an empty file holds no video and is read to its end.
      result.opened = platform::FileExists(path) && platform::FileSizeOnDisk(path).value_or(1) == 0;
      return result;
    }
    result.opened = true;
    const ContainerStart start = LocateContainer(reader, path);
    SkipBytes(reader, start.offset);
    VideoStreamScanners scanners(handler);
    VideoSink sink(scanners, handler);
    try {
      switch (start.kind) {
        case VideoContainer::kProgramStream:
          WalkProgramStream(reader, sink, path, nullptr, nullptr, nullptr);
          break;
        case VideoContainer::kTransportStream:
          WalkTransportStream(reader, sink, path, nullptr, start.packetSize);
          break;
        case VideoContainer::kVideoStream:
          while (!ReaderAtEnd(reader) && !handler.Done()) {
            const std::int64_t offset = ReaderOffset(reader);
            TakeBlockBytes(reader, std::numeric_limits<std::int64_t>::max(),
                           [&](std::span<const std::uint8_t> bytes) {
                             scanners.Feed(kVideoStream0, bytes, offset);
                           });
          }
          break;
      }
    } catch (const DemuxError&) {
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
