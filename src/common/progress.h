// How long operations report progress and learn that they should stop.
#pragma once

#include <atomic>
#include <functional>

namespace camdrop {

// Receives a percentage (work done x 100 / total, computed in 64 bits, truncated, not
// clamped). An empty callback means no progress is shown.
using ProgressCallback = std::function<void(int percent)>;

// Set to non-zero by another thread to ask an operation to stop. Operations take its
// address, which may be null (never cancelled).
using CancelFlag = std::atomic<int>;

inline bool IsCancelled(const CancelFlag* flag) { return flag != nullptr && flag->load() != 0; }

inline void ReportProgress(const ProgressCallback& progress, int percent) {
  if (progress) progress(percent);
}

}  // namespace camdrop
