// When the making of one picture must stop: a cancel flag (may be null) or a deadline.
#pragma once

#include <atomic>
#include <chrono>

namespace camdrop {

struct PictureStop {
  const std::atomic<int>* cancel;
  std::chrono::steady_clock::time_point deadline;
  bool operator()() const {
    return (cancel != nullptr && cancel->load() != 0) ||
           std::chrono::steady_clock::now() >= deadline;
  }
};

}  // namespace camdrop
