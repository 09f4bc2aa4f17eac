// Waiting for the write-out of part of a file, without flushing the rest of it.
#pragma once

#include <cstdint>
#include <cstdio>

namespace camdrop::platform {

// Waits until the changes of the `length` bytes of `file` from `offset` have been written
// to the disk (starting the write-out of any not yet started), so that a later flush of
// the file has only the rest to wait for. Not a flush: the file's size and times, and the
// disk's own cache, are left to that. Linux: sync_file_range, WAIT_BEFORE | WRITE |
// WAIT_AFTER. Windows: nothing (it has no such call; the flush does it all). False when
// the disk reported a write error.
bool WaitForWriteOut(std::FILE* file, std::uint64_t offset, std::uint64_t length);

}  // namespace camdrop::platform
