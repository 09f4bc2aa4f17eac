// Win32 write-behind.
#include "platform/disk_io.h"

namespace camdrop::platform {

bool StartWriteOut(std::FILE*, std::uint64_t, std::uint64_t) { return true; }

void ForgetReadBytes(std::FILE*, std::uint64_t) {}

bool PushToDisk(std::FILE*, WriteBehind& state, std::uint64_t written) {
  // FlushFileBuffers is the only wait there is, and it waits for the whole file: calling
  // it as the copy goes would stop reading while the disk catches up. The lazy writer
  // already starts the writes; the final flush waits for what is left.
  state.started = state.onDisk = written;
  return true;
}

}  // namespace camdrop::platform
