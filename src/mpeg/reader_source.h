// Bytes that a bit reader takes from somewhere other than a file it opens itself: a stream
// that arrives block by block while another thread reads it from a card, say.
#pragma once

#include <cstddef>
#include <cstdint>

namespace camdrop {

class ReaderSource {
 public:
  // Copies up to `count` bytes from `offset` of the stream into `to`: their number, fewer
  // than `count` only at the stream's end; -1 when they can't be had. Waits for them as
  // long as the stream may still bring them.
  virtual std::int64_t Read(std::int64_t offset, std::uint8_t* to, std::size_t count) = 0;
  // Nothing before `offset` will be asked for again.
  virtual void Consumed(std::int64_t offset) = 0;
  // The stream's length as far as it is known; it sizes the percent and tells a short
  // transport stream.
  virtual std::int64_t Length() = 0;

 protected:
  ~ReaderSource() = default;
};

}  // namespace camdrop
