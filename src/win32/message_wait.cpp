#include "win32/message_wait.h"

namespace camdrop {

namespace {

// Carries out every message that another thread has sent to this thread's windows;
// posted messages and input stay queued.
void DispatchSentMessages() {
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

}  // namespace

void ServeSentMessages(std::chrono::milliseconds duration) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(duration.count());
  for (;;) {
    DispatchSentMessages();
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_SENDMESSAGE);
  }
}

void WaitServingSentMessages(HANDLE object) {
  for (;;) {
    DispatchSentMessages();
    const DWORD r = MsgWaitForMultipleObjects(1, &object, FALSE, INFINITE, QS_SENDMESSAGE);
    if (r != WAIT_OBJECT_0 + 1) return;  // signalled, or the wait failed
  }
}

}  // namespace camdrop
