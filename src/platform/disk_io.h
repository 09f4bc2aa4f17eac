// Writing that keeps pace with the disk, for copies that are only called done once they are
// known to be on the disk (reading back what the disk holds: disk_reader.h).
#pragma once

#include <cstdint>
#include <cstdio>

namespace camdrop::platform {

// How much of a file is handed to the disk at a time while it is written.
inline constexpr std::uint64_t kWriteBehindWindow = 8 * 1024 * 1024;

struct WriteBehind {
  std::uint64_t started = 0;  // bytes from the start whose write to the disk was started
  std::uint64_t onDisk = 0;   // bytes from the start known to be on the disk
  bool unsupported = false;   // the file system can't do it: the final flush does it all
};

// Tells the write-behind of `file`, written from its start through its descriptor with
// nothing held in the stream's buffer, that its first `written` bytes have been written.
// Linux: each full window is started on its way to the disk and the window before it is
// waited for, so no more than two windows of the file are ever waiting in the cache and
// the final flush is short; `onDisk` follows. Windows: the cache manager writes behind on
// its own and has no call that waits for part of a file, so nothing is done and `onDisk`
// follows `written`; the final flush waits for the rest. False when the disk reported a
// write error.
bool PushToDisk(std::FILE* file, WriteBehind& state, std::uint64_t written);

// Starts writing the cached changes of `length` bytes of `file` from `offset` to the disk,
// without waiting for them, so that a later flush finds little left. Linux: the range's
// dirty pages are queued (sync_file_range); Windows has no such call and the flush does
// it all. False when the disk reported a write error.
bool StartWriteOut(std::FILE* file, std::uint64_t offset, std::uint64_t length);

// Tells the system that the first `end` bytes of `file`, read in order, won't be read
// again, so that their pages leave the cache: a whole card's copy doesn't fill it, and
// the read-back of the copies gets its pages at once. Linux: posix_fadvise(DONTNEED) from
// the file's start, since the cache holds a file in pieces of up to a few MiB and drops
// only the pieces that lie wholly inside the range; a piece that straddles `end` goes with
// the next call. Windows: nothing (its cache manager has no such call for a file opened as
// this one is).
void ForgetReadBytes(std::FILE* file, std::uint64_t end);

}  // namespace camdrop::platform
