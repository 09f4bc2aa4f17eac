// A write layer that changes one byte on its way to the disk (LD_PRELOAD, Linux).
//
//   CORRUPT_WRITE_PATH    a part of the path of the files to damage ("MOV001001.MPG")
//   CORRUPT_WRITE_OFFSET  the file offset of the byte to change (decimal, default 0)
//   CORRUPT_WRITE_AT_MOST only writes of at most this many bytes are damaged (default: all),
//                         so that an in-place change of a written file can be aimed at
//
// Every write(), pwrite() and fwrite() to such a file that covers the offset passes on a
// copy of the caller's bytes with that one byte inverted: the file gets the damaged byte,
// the writer's buffer keeps the right one, as with a disk or cable that garbles data. A
// copy_file_range() into such a file fails with EXDEV, as between two file systems, so
// that the bytes take a path where they can be changed.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static int Targets(int fd) {
  const char* part = getenv("CORRUPT_WRITE_PATH");
  if (part == NULL || *part == '\0' || fd < 0) return 0;
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return 0;
  path[n] = '\0';
  return strstr(path, part) != NULL;
}

static off_t TargetOffset(void) {
  const char* text = getenv("CORRUPT_WRITE_OFFSET");
  return text != NULL ? (off_t)strtoll(text, NULL, 10) : 0;
}

// A copy of `bytes` with the target byte inverted when [at, at + count) covers it; NULL
// when it does not (the caller's bytes are passed on unchanged).
static void* DamagedCopy(const void* bytes, size_t count, off_t at) {
  off_t target = TargetOffset();
  if (at < 0 || target < at || target >= at + (off_t)count) return NULL;
  const char* most = getenv("CORRUPT_WRITE_AT_MOST");
  if (most != NULL && *most != '\0' && count > (size_t)strtoull(most, NULL, 10)) return NULL;
  unsigned char* copy = malloc(count);
  if (copy == NULL) return NULL;
  memcpy(copy, bytes, count);
  copy[target - at] ^= 0xFF;
  return copy;
}

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

ssize_t write(int fd, const void* bytes, size_t count) {
  void* damaged = Targets(fd) ? DamagedCopy(bytes, count, lseek(fd, 0, SEEK_CUR)) : NULL;
  ssize_t n = REAL(write)(fd, damaged != NULL ? damaged : bytes, count);
  free(damaged);
  return n;
}

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
  void* damaged = Targets(fd) ? DamagedCopy(bytes, count, offset) : NULL;
  ssize_t n = REAL(pwrite)(fd, damaged != NULL ? damaged : bytes, count, offset);
  free(damaged);
  return n;
}

ssize_t pwrite64(int fd, const void* bytes, size_t count, off64_t offset) {
  void* damaged = Targets(fd) ? DamagedCopy(bytes, count, offset) : NULL;
  ssize_t n = REAL(pwrite64)(fd, damaged != NULL ? damaged : bytes, count, offset);
  free(damaged);
  return n;
}

// glibc's own stdio writes do not pass through write() above, so fwrite is taken too;
// its position counts what the stream still buffers.
size_t fwrite(const void* bytes, size_t size, size_t items, FILE* stream) {
  void* damaged = NULL;
  if (size > 0 && Targets(fileno(stream))) {
    damaged = DamagedCopy(bytes, size * items, ftello(stream));
  }
  size_t n = REAL(fwrite)(damaged != NULL ? damaged : bytes, size, items, stream);
  free(damaged);
  return n;
}

ssize_t copy_file_range(int in, off_t* inOffset, int out, off_t* outOffset, size_t count,
                        unsigned flags) {
  if (Targets(out)) {
    errno = EXDEV;
    return -1;
  }
  return REAL(copy_file_range)(in, inOffset, out, outOffset, count, flags);
}
