#include "aspect/sequence_header_search.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "mpeg/start_code_search.h"
#include "aspect/video_headers.h"
#include "aspect/video_version.h"
#include "common/percent.h"
#include "mpeg/bit_reader.h"
#include "mpeg/container_probe.h"
#include "mpeg/mpeg_error.h"
#include "mpeg/payload_sink.h"
#include "mpeg/program_stream.h"
#include "mpeg/start_codes.h"
#include "platform/files.h"

namespace camdrop {

using namespace mpeg;

namespace {

std::atomic<int> mostParts{SplitSearch{}.mostParts};
std::atomic<std::int64_t> leastPartBytes{SplitSearch{}.leastPartBytes};
std::atomic<std::int64_t> joinBytes{SplitSearch{}.joinBytes};

// Start codes a part records from its start, and at most those that the part before it
// walks on for past its end; the two lists are where the parts are joined.
constexpr std::size_t kHeadCodes = 64;
constexpr std::size_t kTailCodes = 16;
// How far into its share a part's pack header is looked for, and in reads of what size
// (packs are a few KiB apart).
constexpr std::int64_t kPackSearchBytes = 1 << 20;
constexpr int kPackSearchBlock = 8 * 1024;

constexpr std::int64_t kNoEnd = -1;

// Which headers a part hands on early: those whose value byte lies from `from` on and whose
// byte 3 lies before `to`.
struct EarlyRange {
  EarlyHeaders* early = nullptr;
  int part = 0;
  std::int64_t from = 0;
  std::int64_t to = 0;
};

// Sequence headers as they are found; in a part, also the first start codes from its start
// and those from `tailFrom` (where the next part begins) on. In MPEG-1 packs (only ever
// walked whole), the headers of MPEG-1 video are dropped at the end (KeepMpeg2Video).
class HeaderList final : public HeaderHandler {
 public:
  HeaderList(const CancelFlag* cancelFlag, const ProgressCallback* progress, std::uint64_t total,
             std::int64_t tailFrom, std::atomic<bool>* headReady = nullptr, EarlyRange early = {})
      : cancelFlag_(cancelFlag),
        progress_(progress),
        total_(total),
        tailFrom_(tailFrom),
        headReady_(headReady),
        early_(early) {}

  int BytesWanted(std::uint8_t code, std::int64_t valueOffset, int stream) override {
    if (head.size() < kHeadCodes) {
      head.push_back(valueOffset);
      if (head.size() == kHeadCodes) PublishHead();
    }
    if (tailFrom_ != kNoEnd && valueOffset >= tailFrom_ && tail.size() < kTailCodes)
      tail.push_back(valueOffset);
    if (mpeg1Packs_ && versions_.StartCode(stream, code)) return 1;
    if (code != mpeg::kSequenceHeaderCode) return 0;
    if (IsCancelled(cancelFlag_)) {
      cancelled = true;
      return 0;
    }
    if (progress_ != nullptr) {
      ReportNewPercent(*progress_, steps_,
                       PercentOf(static_cast<std::uint64_t>(valueOffset + 1), total_));
    }
    return 4;  // the sizes are passed over; byte 3 is the one wanted
  }
  int Collected(const HeaderBytes& header) override {
    if (header.code != mpeg::kSequenceHeaderCode) {
      versions_.ExtensionByte(header.stream, header.bytes[0]);
      return 0;
    }
    headers.push_back({header.valueOffset, header.offsets[3], header.bytes[3]});
    headerStreams_.push_back(header.stream);
    if (early_.early != nullptr && header.valueOffset >= early_.from &&
        header.offsets[3] < early_.to) {
      early_.early->Take(early_.part, headers.back());
    }
    return 0;
  }
  void CutShort(const HeaderBytes& header) override {
    if (header.code == mpeg::kSequenceHeaderCode) cutShort = true;
  }
  bool Done() override { return cancelled; }
  void Mpeg1Packs() override { mpeg1Packs_ = true; }

  // In MPEG-1 packs, drops the headers of every stream that is not MPEG-2 video: MPEG-1
  // video has no aspect ratio to repair.
  void KeepMpeg2Video() {
    if (!mpeg1Packs_) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < headers.size(); ++i) {
      if (versions_.IsMpeg2(headerStreams_[i])) headers[kept++] = headers[i];
    }
    headers.resize(kept);
  }

  bool TailComplete() const { return tail.size() >= kTailCodes; }

  // The head is complete (or the walk has ended): the part before may read it from here on.
  void PublishHead() {
    if (headReady_ != nullptr) headReady_->store(true, std::memory_order_release);
  }

  std::vector<SequenceHeaderAt> headers;
  std::vector<std::int64_t> head, tail;
  bool cancelled = false;
  bool cutShort = false;

 private:
  const CancelFlag* cancelFlag_;
  const ProgressCallback* progress_;
  PercentSteps steps_;  // the header search reports once per percent, not per header
  std::uint64_t total_;
  std::int64_t tailFrom_;
  std::atomic<bool>* headReady_;
  EarlyRange early_;
  std::vector<int> headerStreams_;  // the stream of each header
  bool mpeg1Packs_ = false;
  VideoVersions versions_;
};

// The first of `tail` that `head` holds too, or tail.end().
std::vector<std::int64_t>::const_iterator FirstInCommon(const std::vector<std::int64_t>& tail,
                                                        const std::vector<std::int64_t>& head) {
  return std::find_if(tail.begin(), tail.end(), [&](std::int64_t code) {
    return std::binary_search(head.begin(), head.end(), code);
  });
}

// What a part shares with the next one: the start codes it has found from its start, once
// they are all in.
struct PartHead {
  std::atomic<bool> ready{false};
  const std::vector<std::int64_t>* codes = nullptr;
};

// The video payload of one part's packets on to its scanner, until the walk has passed
// the part's end and found the start codes that join it to the next part.
class PartSink final : public PayloadSink {
 public:
  PartSink(const BitReader& reader, VideoStreamScanners& scanners, HeaderList& list,
           std::int64_t end, std::int64_t joinBytes, const PartHead* next,
           std::atomic<std::int64_t>& walked)
      : reader_(reader),
        scanners_(scanners),
        list_(list),
        end_(end),
        joinBytes_(joinBytes),
        next_(next),
        walked_(walked) {}

  void Take(int slot, std::span<const std::uint8_t> bytes, std::int64_t offset) override {
    scanners_.Feed(slot, bytes, offset);
  }
  bool Wants(int streamId) const override { return IsVideoStream(streamId); }
  // Looked at before each pack or packet, where the walk stands at its start code.
  bool Done() override {
    const std::int64_t at = ReaderOffset(reader_);
    walked_.store(at, std::memory_order_relaxed);
    if (list_.Done()) return true;
    if (end_ == kNoEnd) return false;
    if (!pastEnd && at >= end_) {
      pastEnd = true;
      missedEnd = at != end_;
    }
    if (!pastEnd) return false;
    // So far past the end without meeting the next part: its start is in doubt. This also
    // bounds what the walk reads of the next part's share (see SearchInParts).
    if (at - end_ > joinBytes_) missedEnd = true;
    if (missedEnd) return true;
    // Joined as soon as the next part's first codes hold one found here.
    joined =
        list_.TailComplete() || (next_ != nullptr && next_->ready.load(std::memory_order_acquire) &&
                                 FirstInCommon(list_.tail, *next_->codes) != list_.tail.end());
    return joined;
  }

  bool pastEnd = false;
  bool missedEnd = false;  // stepped over the next part's pack header, or never met that part
  bool joined = false;     // the walk ended past its end, for the start codes of the join

 private:
  const BitReader& reader_;
  VideoStreamScanners& scanners_;
  HeaderList& list_;
  std::int64_t end_;
  std::int64_t joinBytes_;
  const PartHead* next_;
  std::atomic<std::int64_t>& walked_;
};

struct PartResult {
  bool walked = false;  // opened and walked (no allocation or open failure)
  bool missedEnd = false;
  bool handedOver = false;  // walked past its end until the start codes of the join
  bool readFailed = false;
  unsigned streamsSeen = 0;  // VideoStreamScanners::StreamsSeen
  HeaderList list{nullptr, nullptr, 0, kNoEnd};
};

// Padded so that the parts' threads don't share a cache line.
struct alignas(64) WalkedOffset {
  std::atomic<std::int64_t> at{0};
};

void WalkPart(const std::string& path, std::int64_t begin, std::int64_t end,
              const CancelFlag* cancelFlag, EarlyRange early, PartHead& head, const PartHead* next,
              std::atomic<std::int64_t>& walked, PartResult& result) {
  try {
    BitReader reader(VideoReadBlockSize());
    OpenReaderAt(reader, path, begin);
    result.list = HeaderList(cancelFlag, nullptr, 0, end, &head.ready, early);
    VideoStreamScanners scanners(result.list);
    PartSink sink(reader, scanners, result.list, end, CurrentSplitSearch().joinBytes, next, walked);
    try {
      WalkProgramStream(reader, sink, {});
    } catch (const MpegError&) {
      // A read error: the walk ends here.
      result.readFailed = reader.readFailed;
    }
    result.missedEnd = sink.missedEnd;
    result.handedOver = sink.joined;
    result.streamsSeen = scanners.StreamsSeen();
    if (!result.handedOver) scanners.End();
    result.walked = true;
  } catch (const MpegError&) {
  } catch (const std::bad_alloc&) {
  }
  head.ready.store(true, std::memory_order_release);
  walked.store(std::numeric_limits<std::int64_t>::max(), std::memory_order_relaxed);
}

// The first MPEG-2 pack header ('01' after its start code) from `from` on, before `limit`;
// -1 when there is none.
std::int64_t FindMpeg2Pack(std::FILE* file, std::int64_t from, std::int64_t limit) {
  constexpr std::size_t kBlock = kPackSearchBlock, kKeep = 4;
  std::vector<std::uint8_t> block(kBlock + kKeep);
  if (!platform::SeekFile(file, from, SEEK_SET)) return -1;
  std::size_t held = 0;
  std::int64_t blockOffset = from;
  while (blockOffset < limit) {
    const std::size_t got = std::fread(block.data() + held, 1, block.size() - held, file);
    held += got;
    const std::uint8_t* b = block.data();
    for (std::size_t at = 0; at + 5 <= held;) {
      const std::size_t prefix = FindStartCodePrefix(b + at, held - at);
      if (prefix == kNoStartCodePrefix || at + prefix + 5 > held) break;
      at += prefix;
      const std::int64_t offset = blockOffset + static_cast<std::int64_t>(at);
      if (offset >= limit) return -1;
      if (b[at + 3] == (kPackStartCode & 0xFF) && (b[at + 4] & 0xC0) == 0x40) return offset;
      at += 3;
    }
    if (got == 0 || held < kKeep) return -1;
    std::copy(block.begin() + static_cast<std::ptrdiff_t>(held - kKeep),
              block.begin() + static_cast<std::ptrdiff_t>(held), block.begin());
    blockOffset += static_cast<std::int64_t>(held - kKeep);
    held = kKeep;
  }
  return -1;
}

// Where each part begins: the first pack header of an MPEG-2 program stream, then the
// first MPEG-2 one after each further share of the file, so that every part's walk takes
// the stream for MPEG-2, as the one walk does. One start (or none): one walk.
std::vector<std::int64_t> PartStarts(const std::string& path, std::int64_t size) {
  const SplitSearch split = CurrentSplitSearch();
  // The processors are counted only when asked for: counting reads a file of the system's.
  const int most =
      split.mostParts > 0
          ? split.mostParts
          : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostParts);
  const std::int64_t shares =
      std::min<std::int64_t>(most, size / std::max<std::int64_t>(split.leastPartBytes, 1));
  if (shares < 2) return {};
  std::vector<std::int64_t> starts;
  try {
    // A small first read: the first part reads these bytes again.
    BitReader reader(kPackSearchBlock);
    OpenReader(reader, path);
    const ContainerStart start = FindContainerStart(reader);
    if (start.kind != Container::kProgramStream) return {};
    SkipBytes(reader, 4);
    std::uint8_t marker = 0;
    if (!PeekByteAhead(reader, 0, marker) || (marker & 0xC0) != 0x40)
      return {};  // MPEG-1: never changed
    starts.push_back(start.offset);
  } catch (const MpegError&) {
    return {};
  } catch (const std::bad_alloc&) {
    return {};
  }
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) return {};
  // The start of every share is asked for at once (the search below reads some two blocks
  // there): from a cold cache each read would otherwise wait for the disk in turn.
  for (std::int64_t share = 1; share < shares; ++share) {
    platform::ReadSoon(file, size * share / shares, 2 * kPackSearchBlock);
  }
  for (std::int64_t share = 1; share < shares; ++share) {
    const std::int64_t from = std::max(size * share / shares, starts.back() + 1);
    const std::int64_t limit = std::min(from + kPackSearchBytes, size * (share + 1) / shares);
    if (const std::int64_t pack = FindMpeg2Pack(file, from, limit); pack >= 0)
      starts.push_back(pack);
  }
  std::fclose(file);
  return starts.size() >= 2 ? starts : std::vector<std::int64_t>{};
}

// Joins the parts' headers; false when they can't be joined and the file is to be walked
// from its start.
bool JoinParts(std::vector<PartResult>& parts, SequenceHeaderSearch& result) {
  result.read.opened = true;
  for (const PartResult& part : parts) {
    if (part.list.cancelled) {
      result.cancelled = true;
      return true;
    }
  }
  // Where streams interleave, a part's scanners can't all be in step with the walk before
  // it at the join: joined only when the parts met one video stream in all.
  unsigned streams = 0;
  for (const PartResult& part : parts) streams |= part.streamsSeen;
  if (std::popcount(streams) > 1) return false;
  std::int64_t from = std::numeric_limits<std::int64_t>::min();
  for (std::size_t w = 0; w < parts.size(); ++w) {
    PartResult& part = parts[w];
    if (!part.walked || part.missedEnd) return false;
    std::int64_t to = std::numeric_limits<std::int64_t>::max();
    if (part.handedOver) {
      if (w + 1 == parts.size()) return false;
      const auto common = FirstInCommon(part.list.tail, parts[w + 1].list.head);
      if (common == part.list.tail.end()) return false;
      to = *common;
    }
    for (const SequenceHeaderAt& header : part.list.headers) {
      if (header.valueOffset >= from && header.valueOffset < to) result.headers.push_back(header);
    }
    result.parts = static_cast<int>(w + 1);
    if (!part.handedOver) {
      // The walk ended in this part, as the one walk would have: later parts are not seen.
      result.cutShort = part.list.cutShort;
      result.read.readFailed = part.readFailed;
      return true;
    }
    from = to;
  }
  return true;
}

// Walks the parts side by side, reporting progress while they run; false when they could
// not be walked or joined.
bool SearchInParts(const std::string& path, std::int64_t size,
                   const std::vector<std::int64_t>& starts, const ProgressCallback& progress,
                   const CancelFlag* cancelFlag, EarlyHeaders* early,
                   SequenceHeaderSearch& result) {
  const std::size_t count = starts.size();
  std::vector<PartResult> parts;
  std::vector<WalkedOffset> walked;
  std::vector<PartHead> heads;
  try {
    parts.resize(count);
    walked = std::vector<WalkedOffset>(count);
    heads = std::vector<PartHead>(count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::size_t w = 0; w < count; ++w) heads[w].codes = &parts[w].list.head;
  // A part's walk reads no further than joinBytes past its end and the block it reads
  // there: the next part's early headers lie beyond that, so that no walk reads a byte
  // that another has written.
  const std::int64_t reach =
      CurrentSplitSearch().joinBytes + 2 * std::int64_t{VideoReadBlockSize()};
  if (early != nullptr) early->Begin(static_cast<int>(count));
  std::mutex mutex;
  std::condition_variable ended;
  std::size_t endedCount = 0;
  std::vector<std::thread> threads;
  bool started = true;
  for (std::size_t w = 0; w < count && started; ++w) {
    walked[w].at = starts[w];
    const std::int64_t end = w + 1 < count ? starts[w + 1] : kNoEnd;
    const EarlyRange range{early, static_cast<int>(w),
                           w == 0 ? std::numeric_limits<std::int64_t>::min() : starts[w] + reach,
                           end == kNoEnd ? std::numeric_limits<std::int64_t>::max() : end};
    try {
      threads.emplace_back([&, w, end, range] {
        WalkPart(path, starts[w], end, cancelFlag, range, heads[w],
                 w + 1 < count ? &heads[w + 1] : nullptr, walked[w].at, parts[w]);
        std::lock_guard lock(mutex);
        ++endedCount;
        ended.notify_one();
      });
    } catch (const std::system_error&) {
      started = false;
    } catch (const std::bad_alloc&) {
      started = false;
    }
  }
  for (;;) {
    {
      std::unique_lock lock(mutex);
      ended.wait_for(lock, std::chrono::milliseconds(100),
                     [&] { return endedCount == threads.size(); });
      if (endedCount == threads.size()) break;
    }
    std::int64_t done = 0;
    for (std::size_t w = 0; w < count; ++w) {
      const std::int64_t at = walked[w].at.load(std::memory_order_relaxed);
      const std::int64_t partEnd = w + 1 < count ? starts[w + 1] : size;
      done += std::clamp(at, starts[w], partEnd) - starts[w];
    }
    ReportProgress(progress,
                   PercentOf(static_cast<std::uint64_t>(done), static_cast<std::uint64_t>(size)));
  }
  for (std::thread& thread : threads) thread.join();
  const bool joined = started && JoinParts(parts, result);
  if (early != nullptr && (!joined || result.cancelled)) early->Undo();
  return joined;
}

SequenceHeaderSearch SearchFromStart(const std::string& path, std::uint64_t size,
                                     const ProgressCallback& progress,
                                     const CancelFlag* cancelFlag) {
  SequenceHeaderSearch result;
  HeaderList list(cancelFlag, &progress, size, kNoEnd);
  result.read = ScanVideoStream(path, list);
  list.KeepMpeg2Video();
  result.cancelled = list.cancelled;
  result.cutShort = list.cutShort;
  result.headers = std::move(list.headers);
  return result;
}

}  // namespace

void SetSplitSearch(SplitSearch split) {
  const SplitSearch defaults;
  mostParts = split.mostParts >= 0 ? split.mostParts : defaults.mostParts;
  leastPartBytes = split.leastPartBytes > 0 ? split.leastPartBytes : defaults.leastPartBytes;
  joinBytes = split.joinBytes > 0 ? split.joinBytes : defaults.joinBytes;
}

SplitSearch CurrentSplitSearch() {
  return {mostParts.load(), leastPartBytes.load(), joinBytes.load()};
}

SequenceHeaderSearch FindSequenceHeaders(const std::string& path, const ProgressCallback& progress,
                                         const CancelFlag* cancelFlag, EarlyHeaders* early) {
  const std::uint64_t size = platform::FileSizeOnDisk(path).value_or(0);
  const std::vector<std::int64_t> starts = PartStarts(path, static_cast<std::int64_t>(size));
  if (!starts.empty()) {
    SequenceHeaderSearch result;
    if (SearchInParts(path, static_cast<std::int64_t>(size), starts, progress, cancelFlag, early,
                      result)) {
      return result;
    }
  }
  return SearchFromStart(path, size, progress, cancelFlag);
}

}  // namespace camdrop
