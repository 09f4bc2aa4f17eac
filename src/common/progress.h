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

// The last percentage a walk passed on, so that one that looks once per pack or block
// reports each whole percent once and not thousands of times.
struct PercentSteps {
  int last = -1;  // none yet
};

// True, and taken as the last one, when `percent` differs from the last one passed on.
inline bool IsNewPercent(PercentSteps& steps, int percent) {
  if (percent == steps.last) return false;
  steps.last = percent;
  return true;
}

// ReportProgress, only when the percentage has changed since the last one passed on.
inline void ReportNewPercent(const ProgressCallback& progress, PercentSteps& steps, int percent) {
  if (progress && IsNewPercent(steps, percent)) progress(percent);
}

}  // namespace camdrop
