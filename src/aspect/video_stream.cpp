#include "aspect/video_stream.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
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

// How many syncs in a row make a transport stream, as for the demultiplexer; fewer only in
// a shorter file.
constexpr int kSyncRun = kTransportSyncRun;

bool IsPackStart(const std::uint8_t* b) { return b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] == 0xBA; }

// Video payload on to the scanner; an MPEG-1 program stream ends the walk.
class VideoSink final : public PayloadSink {
 public:
  VideoSink(VideoHeaderScanner& scanner, HeaderHandler& handler) : scanner_(scanner), handler_(handler) {}
  void Take(int slot, std::span<const std::uint8_t> bytes, std::int64_t offset) override {
    if (slot == kVideoStream0) scanner_.Feed(bytes, offset);
  }
  void Mpeg1ProgramStream() override { mpeg1 = true; }
  bool Done() override { return mpeg1 || handler_.Done(); }

  bool mpeg1 = false;

 private:
  VideoHeaderScanner& scanner_;
  HeaderHandler& handler_;
};

// The start of a file whose first block holds none: looked for block by block, each
// overlapping the one before by the bytes a sync run needs.
bool FindContainerStartInFile(const std::string& path, ContainerStart& start) {
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) return false;
  constexpr std::size_t kBlock = 64 * 1024, kKeep = (kSyncRun - 1) * kTransportPacketSize + 4;
  std::vector<std::uint8_t> block(kBlock + kKeep);
  std::size_t held = 0;
  std::int64_t blockOffset = 0;
  bool found = false;
  for (;;) {
    const std::size_t got = std::fread(block.data() + held, 1, block.size() - held, file);
    if (got == 0 && std::ferror(file)) break;
    held += got;
    const bool end = got == 0 || held < block.size();
    if (FindContainerStart(std::span(block.data(), held), end, start)) {
      if (start.kind != VideoContainer::kVideoStream) start.offset += blockOffset;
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
  const std::uint8_t* b = head.data();
  const std::size_t n = head.size();
  constexpr std::size_t kStep = kTransportPacketSize;
  for (std::size_t at = 0; at < n; ++at) {
    if (b[at] == kTransportSyncByte) {
      // Every sync the run needs must be in hand, unless the file ends first.
      int syncs = 0;
      std::size_t next = at;
      for (; syncs < kSyncRun && next < n && b[next] == kTransportSyncByte; next += kStep) ++syncs;
      const bool runInHand = at + (kSyncRun - 1) * kStep < n;
      if (!runInHand && !wholeFile) return false;
      if (syncs == kSyncRun || (!runInHand && next >= n && syncs >= 2)) {
        start = {VideoContainer::kTransportStream, static_cast<std::int64_t>(at)};
        return true;
      }
    } else if (b[at] == 0 && at + 4 <= n && IsPackStart(b + at)) {
      start = {VideoContainer::kProgramStream, static_cast<std::int64_t>(at)};
      return true;
    } else if (b[at] == 0 && at + 4 > n && !wholeFile) {
      return false;  // a pack start code may begin here
    }
  }
  if (!wholeFile) return false;
  start = {VideoContainer::kVideoStream, 0};
  return true;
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

VideoRead ScanVideoStream(const std::string& path, VideoHeaderScanner& scanner, HeaderHandler& handler) {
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
    VideoSink sink(scanner, handler);
    try {
      switch (start.kind) {
        case VideoContainer::kProgramStream:
          WalkProgramStream(reader, sink, path, nullptr, nullptr, nullptr);
          break;
        case VideoContainer::kTransportStream:
          WalkTransportStream(reader, sink, path, nullptr);
          break;
        case VideoContainer::kVideoStream:
          while (!ReaderAtEnd(reader) && !handler.Done()) {
            const std::int64_t offset = ReaderOffset(reader);
            TakeBlockBytes(reader, std::numeric_limits<std::int64_t>::max(),
                           [&](std::span<const std::uint8_t> bytes) { scanner.Feed(bytes, offset); });
          }
          break;
      }
    } catch (const DemuxError&) {
      // A read error, or damage that the demultiplexer would stop at: what came before
      // stands, the rest of the stream is not seen.
      result.readFailed = reader.readFailed;
    }
    result.mpeg1 = sink.mpeg1;
    if (!sink.mpeg1) scanner.End();
  } catch (const std::bad_alloc&) {
    result.opened = false;
  }
  return result;
}

}  // namespace camdrop
