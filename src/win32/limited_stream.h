// A read-only stream over a file for the picture decoders, with limits: its reads fail once
// a deadline has passed, once `stop` is set, or past a number of bytes. A decoder that meets
// damaged input, or a card that answers slowly, so gives up within its time.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace camdrop {

struct ReadLimits {
  ULONGLONG deadline = 0;  // GetTickCount64
  std::uint64_t maxBytes = 0;
  const std::atomic<int>* stop = nullptr;  // non-zero: stop
};

// The file opened for reading only; nullptr when it can't be opened. The caller releases it.
IStream* OpenLimitedStream(const std::wstring& path, const ReadLimits& limits);

// Closes the stream's file now, even while others still hold the stream (every read fails
// from then on): a decoder that keeps a reference must not keep the card's file open.
// `stream` is one that OpenLimitedStream made.
void CloseLimitedStream(IStream* stream);

}  // namespace camdrop
