// The three flags that the user-interface thread, the scan thread and the copy worker share.
#pragma once

#include <atomic>

namespace camdrop {

struct AppFlags {
  // Set and cleared by the copy worker; read by the close handling.
  std::atomic<int> copyInProgress{0};
  // Set only by the close handling (on Yes), never cleared; its address is the cancel flag
  // of every long operation of the copy job.
  std::atomic<int> cancelRequested{0};
  // Cleared before and after a scan; set by the scan thread as its last act.
  std::atomic<int> scanDone{0};
};

}  // namespace camdrop
