/*
 * Finds start codes in video payload that comes in pieces and collects the header bytes a handler
 * asks for after them. Feed resumes from what the previous piece left: bytes still wanted, a value
 * byte still due, or up to two trailing zeros. StartCode asks the handler how many bytes to
 * collect, and Collected may ask for more. End must follow the last piece, so that an incomplete
 * header reaches CutShort.
 */
#include "aspect/video_headers.h"

#include <algorithm>

#include "mpeg/start_code_search.h"

namespace camdrop {

void VideoHeaderScanner::StartCode(std::uint8_t code, std::int64_t offset) {
  zeros_ = 0;
  header_ = HeaderBytes{};
  header_.stream = stream_;
  header_.valueOffset = offset;
  header_.code = code;
  wanted_ = std::clamp(handler_.BytesWanted(code, offset, stream_), 0, HeaderBytes::kMost);
}

void VideoHeaderScanner::Feed(std::span<const std::uint8_t> bytes, std::int64_t offset) {
  const std::uint8_t* b = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n && !handler_.Done()) {
    // Collecting comes before searching, so a 00 00 01 among the wanted bytes is not taken for a
    // start code.
    if (wanted_ > 0) {
      const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(wanted_), n - i);
      for (std::size_t k = 0; k < take; ++k) {
        header_.bytes[header_.count] = b[i + k];
        header_.offsets[header_.count] = offset + static_cast<std::int64_t>(i + k);
        ++header_.count;
      }
      i += take;
      wanted_ -= static_cast<int>(take);
      // Further bytes are appended to header_; the clamp keeps count within kMost: after 1 byte,
      // at most 7 more.
      if (wanted_ == 0)
        wanted_ = std::clamp(handler_.Collected(header_), 0, HeaderBytes::kMost - header_.count);
      continue;
    }
    if (valueNext_) {
      valueNext_ = false;
      StartCode(b[i], offset + static_cast<std::int64_t>(i));
      ++i;
      continue;
    }
    // The index of a prefix's 01 byte; the prefix may begin with zeros of earlier pieces.
    std::size_t one = kNoStartCodePrefix;
    if (zeros_ >= 2 && b[i] == 0x01) {
      one = i;
    } else if (zeros_ >= 1 && i + 1 < n && b[i] == 0 && b[i + 1] == 0x01) {
      one = i + 1;
    } else if (std::size_t at = FindStartCodePrefix(b + i, n - i); at != kNoStartCodePrefix) {
      one = i + at + 2;
    }
    if (one == kNoStartCodePrefix) {
      const std::size_t rest = n - i;
      // Bytes before i belong to an earlier start code and must not count as zeros. With one byte
      // left, b[n - 2] is therefore ignored and the carried count grows: 00 after zeros_ = 1 gives
      // 2.
      if (b[n - 1] != 0) {
        zeros_ = 0;
      } else if (rest >= 2) {
        zeros_ = b[n - 2] == 0 ? 2 : 1;
      } else {
        zeros_ = std::min(2, zeros_ + 1);
      }
      return;
    }
    zeros_ = 0;
    if (one + 1 == n) {
      valueNext_ = true;
      return;
    }
    StartCode(b[one + 1], offset + static_cast<std::int64_t>(one + 1));
    i = one + 2;
  }
}

void VideoHeaderScanner::End() {
  if (wanted_ > 0 && !handler_.Done()) handler_.CutShort(header_);
  wanted_ = 0;
  valueNext_ = false;
  zeros_ = 0;
}

void VideoStreamScanners::Feed(int stream, std::span<const std::uint8_t> bytes,
                               std::int64_t offset) {
  const int index = stream - kFirst;
  if (index < 0 || index >= static_cast<int>(scanners_.size())) return;
  std::optional<VideoHeaderScanner>& scanner = scanners_[static_cast<std::size_t>(index)];
  if (!scanner) scanner.emplace(handler_, stream);
  // Stream 0xE3 has index 3 and sets the bit worth 8.
  seen_ |= 1u << index;
  scanner->Feed(bytes, offset);
}

void VideoStreamScanners::End() {
  for (std::optional<VideoHeaderScanner>& scanner : scanners_) {
    if (scanner) scanner->End();
  }
}

}  // namespace camdrop
