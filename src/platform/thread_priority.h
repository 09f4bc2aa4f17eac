// Background work that must never slow what the user waits for.
#pragma once

namespace camdrop::platform {

// Lowers the calling thread's CPU priority as far as an unprivileged program may (nice 19
// on Linux, THREAD_PRIORITY_LOWEST on Windows) and, where the system has one, puts its disk
// reads in the idle class, so that they take the disk only when nothing else asks for it.
void LowerCurrentThreadPriority();

}  // namespace camdrop::platform
