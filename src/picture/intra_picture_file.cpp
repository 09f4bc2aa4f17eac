#include "picture/intra_picture_file.h"
#include "picture/picture_stop.h"

#include <array>
#include <limits>
#include <new>
#include <span>
#include <vector>

#include "mpeg/bit_reader.h"
#include "mpeg/container_walk.h"
#include "mpeg/mpeg_error.h"
#include "mpeg/payload_sink.h"
#include "mpeg/start_codes.h"

namespace camdrop {

using namespace mpeg;

namespace {

// Small reads, so that a picture near the start of the file costs little more than itself.
constexpr int kReadBlock = 64 * 1024;
// A stream is searched again once it has doubled, so all the searches together cost at most
// twice the last one.
constexpr std::size_t kFirstSearchBytes = 64 * 1024;

using Stop = PictureStop;

// Each video stream's bytes, searched as they grow until one of them holds the picture.
class VideoCollector final : public PayloadSink {
 public:
  explicit VideoCollector(const Stop& stop) : stop_(stop) {}

  void Take(int slot, std::span<const std::uint8_t> bytes, std::int64_t) override {
    if (!IsVideoStream(slot) || found_) return;
    const auto index = static_cast<std::size_t>(slot - kVideoStream0);
    Stream& stream = streams_[index];
    if (!stream.seen) {
      stream.seen = true;
      order_.push_back(index);
    }
    stream.bytes.insert(stream.bytes.end(), bytes.begin(), bytes.end());
    if (stream.bytes.size() >= stream.nextSearch) Search(stream);
  }

  bool Wants(int streamId) const override { return IsVideoStream(streamId); }

  bool Done() override {
    if (!stopped_ && stop_()) stopped_ = true;
    return found_.has_value() || stopped_;
  }

  // The walk has ended: the streams not searched at their full length are searched now.
  std::optional<IntraPicture> Result() {
    for (const std::size_t index : order_) {
      if (found_ || stopped_) break;
      Stream& stream = streams_[index];
      if (stream.searchedBytes != stream.bytes.size()) Search(stream);
    }
    if (stopped_ || stop_()) return std::nullopt;
    return std::move(found_);
  }

 private:
  struct Stream {
    bool seen = false;
    std::vector<std::uint8_t> bytes;
    std::size_t nextSearch = kFirstSearchBytes;
    std::size_t searchedBytes = static_cast<std::size_t>(-1);
  };

  void Search(Stream& stream) {
    found_ = FindIntraPicture(stream.bytes);
    stream.searchedBytes = stream.bytes.size();
    stream.nextSearch = 2 * stream.bytes.size();
  }

  Stop stop_;
  std::array<Stream, 16> streams_;
  std::vector<std::size_t> order_;  // of the first bytes of each stream
  std::optional<IntraPicture> found_;
  bool stopped_ = false;
};

}  // namespace

std::optional<IntraPicture> ReadIntraPicture(const std::string& path, std::uint64_t readLimit,
                                             const std::atomic<int>* cancel,
                                             std::chrono::steady_clock::time_point deadline) {
  const Stop stop{cancel, deadline};
  if (stop() || readLimit == 0) return std::nullopt;
  try {
    BitReader reader(kReadBlock);
    reader.readLimit =
        readLimit < static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
            ? static_cast<std::int64_t>(readLimit)
            : std::numeric_limits<std::int64_t>::max();
    // The limit stops the reading too, not only the search: a slow card, or a long run of
    // bytes before the first packet, must not keep it reading past the deadline.
    reader.stopReading = stop;
    VideoCollector collector(stop);
    try {
      OpenReader(reader, path);
      WalkFile(reader, collector, {}, Unpacketed::kVideoStream);
    } catch (const MpegError&) {
      // Missing or unreadable: what came before stands.
    }
    return collector.Result();
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace camdrop
