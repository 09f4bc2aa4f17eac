#include "cli/interrupt.h"

#include <atomic>
#include <csignal>

#include "cli/exit_status.h"

namespace camdrop::cli {
namespace {

// Only lock-free atomics may be touched from a signal handler.
static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<CancelFlag*> gCancel{nullptr};
std::atomic<int> gSignal{0};

extern "C" void OnInterrupt(int signal) {
  if (gSignal.exchange(signal) != 0) {
    // Asked twice: the user wants out now.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  if (CancelFlag* cancel = gCancel.load()) cancel->store(1);
  // Some C libraries reset the handler before calling it.
  std::signal(signal, OnInterrupt);
}

}  // namespace

void CatchInterrupts(CancelFlag& cancel) {
  gCancel.store(&cancel);
  // The C library's signal() is the portable way: on Windows it rests on the console's
  // Ctrl-C handler, so no OS header is needed here.
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
}

int InterruptedStatus() {
  int signal = gSignal.load();
  return signal == 0 ? 0 : kSignalBase + signal;
}

}  // namespace camdrop::cli
