// Win32: no wait for part of a file; FlushFileBuffers waits for all of it later.
#include "platform/range_sync.h"

namespace camdrop::platform {

bool WaitForWriteOut(std::FILE*, std::uint64_t, std::uint64_t) { return true; }

}  // namespace camdrop::platform
