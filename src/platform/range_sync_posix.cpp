// Linux: the write-out of a range of a file waited for.
#include "platform/range_sync.h"

#include <fcntl.h>

#include <cerrno>

namespace camdrop::platform {

bool WaitForWriteOut(std::FILE* file, std::uint64_t offset, std::uint64_t length) {
  if (length == 0) return true;  // a length of 0 would mean "to the end of the file"
  if (sync_file_range(
          fileno(file), static_cast<off64_t>(offset), static_cast<off64_t>(length),
          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) == 0) {
    return true;
  }
  return errno != EIO && errno != ENOSPC;  // no ranges on this file: the flush does it
}

}  // namespace camdrop::platform
