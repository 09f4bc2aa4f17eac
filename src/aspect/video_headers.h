// Start codes of an MPEG video elementary stream that arrives in pieces (the payload of
// its packets, which may split a start code or a header anywhere), each byte with its
// offset in the file, and the header bytes after the start codes that a handler asks for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace camdrop {

// The bytes after one start code's value byte, with the file offset of each.
struct HeaderBytes {
  static constexpr int kMost = 8;
  int stream = 0;                // the video stream it was found in (0xE0 to 0xEF)
  std::int64_t valueOffset = 0;  // of the start code's value byte
  std::uint8_t code = 0;
  int count = 0;
  std::uint8_t bytes[kMost] = {};
  std::int64_t offsets[kMost] = {};
};

class HeaderHandler {
 public:
  // A start code of video stream `stream` whose value byte `code` lies at `valueOffset`:
  // how many of the bytes after it to collect (0: none; the search goes on after the value
  // byte).
  virtual int BytesWanted(std::uint8_t code, std::int64_t valueOffset, int stream) = 0;
  // The bytes asked for have come: how many more to add to them (0: the search goes on
  // after the last of them). At most HeaderBytes::kMost in all.
  virtual int Collected(const HeaderBytes& header) = 0;
  // The stream ended before all the bytes asked for had come; `header` holds those that did.
  virtual void CutShort(const HeaderBytes& header) = 0;
  // True once the handler wants nothing more.
  virtual bool Done() = 0;
  // The video comes in MPEG-1 packs (ISO/IEC 11172-1), which may carry MPEG-1 or MPEG-2
  // video: the video itself tells which (VideoVersions). Before any of its bytes.
  virtual void Mpeg1Packs() {}

 protected:
  ~HeaderHandler() = default;
};

// Finds start codes as a search one byte at a time over the whole stream would: each
// search begins with the byte after the previous value byte, or after the bytes
// collected for it; zero bytes before 00 00 01 are passed over.
class VideoHeaderScanner {
 public:
  explicit VideoHeaderScanner(HeaderHandler& handler, int stream = 0xE0)
      : handler_(handler), stream_(stream) {}

  // The next bytes of the stream; bytes[0] lies at file offset `offset`, the rest after it.
  void Feed(std::span<const std::uint8_t> bytes, std::int64_t offset);
  // The stream has ended.
  void End();

 private:
  void StartCode(std::uint8_t code, std::int64_t offset);

  HeaderHandler& handler_;
  int stream_;
  int zeros_ = 0;           // zero bytes (at most two) just before the next piece
  bool valueNext_ = false;  // 00 00 01 has come; the next byte is its value
  int wanted_ = 0;          // bytes still to collect into header_
  HeaderBytes header_;
};

// A scanner for each video stream, 0xE0 to 0xEF, made when the stream's first bytes come,
// so that the bytes of one stream never join those of another into a start code.
class VideoStreamScanners {
 public:
  explicit VideoStreamScanners(HeaderHandler& handler) : handler_(handler) {}

  // The next bytes of video stream `stream`; bytes[0] lies at file offset `offset`.
  void Feed(int stream, std::span<const std::uint8_t> bytes, std::int64_t offset);
  // The streams have ended, in the order of their ids.
  void End();
  // A bit for each stream fed: 1 << (stream - 0xE0).
  unsigned StreamsSeen() const { return seen_; }

 private:
  static constexpr int kFirst = 0xE0;
  HeaderHandler& handler_;
  std::array<std::optional<VideoHeaderScanner>, 16> scanners_;
  unsigned seen_ = 0;
};

}  // namespace camdrop
