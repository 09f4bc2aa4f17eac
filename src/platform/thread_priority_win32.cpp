#include <windows.h>

#include "platform/thread_priority.h"

namespace camdrop::platform {

void LowerCurrentThreadPriority() {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
  // Disk reads at very low priority as well (Windows Vista and later).
  SetThreadPriority(GetCurrentThread(), THREAD_MODE_BACKGROUND_BEGIN);
}

}  // namespace camdrop::platform
