// Win32: reads around the cache (FILE_FLAG_NO_BUFFERING).
#include "platform/disk_reader.h"

#include <windows.h>

#include <utility>

#include "platform/wide_text_win32.h"

namespace camdrop::platform {
namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

DiskReader::~DiskReader() {
  if (IsOpen()) CloseHandle(AsHandle(handle_));
}

DiskReader::DiskReader(DiskReader&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)),
      position_(other.position_),
      direct_(other.direct_) {}

DiskReader& DiskReader::operator=(DiskReader&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) CloseHandle(AsHandle(handle_));
    handle_ = std::exchange(other.handle_, kClosed);
    position_ = other.position_;
    direct_ = other.direct_;
  }
  return *this;
}

DiskReader DiskReader::Open(const std::string& path, DiskReadOrder order) {
  DiskReader reader;
  const DWORD hint =
      order == DiskReadOrder::InOrder ? FILE_FLAG_SEQUENTIAL_SCAN : FILE_FLAG_RANDOM_ACCESS;
  HANDLE handle = CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_NO_BUFFERING | hint, nullptr);
  if (handle != INVALID_HANDLE_VALUE) reader.handle_ = reinterpret_cast<std::intptr_t>(handle);
  return reader;
}

std::int64_t DiskReader::Read(std::uint8_t* block, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    DWORD got = 0;
    DWORD ask = static_cast<DWORD>(count - done);
    if (!ReadFile(AsHandle(handle_), block + done, ask, &got, nullptr)) return -1;
    if (got == 0) break;
    done += got;
    if (done % kDiskBlock != 0) break;  // the last sector of the file
  }
  position_ += done;
  return static_cast<std::int64_t>(done);
}

std::int64_t DiskReader::ReadBlock(std::uint64_t offset, std::uint8_t* block) const {
  // A synchronous handle reads at the offset of the OVERLAPPED structure and returns once
  // the read is done; at the end of the file it reads what is left.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  if (!ReadFile(AsHandle(handle_), block, static_cast<DWORD>(kDiskBlock), &got, &at)) {
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  }
  return static_cast<std::int64_t>(got);
}

// The unbuffered reads have no cache to fill ahead, and the blocks go one by one.
bool DiskReader::ReadTogether(const std::uint64_t*, std::size_t, const BlockRead&) const {
  return false;
}

void DiskReader::Prefetch(std::uint64_t) const {}

}  // namespace camdrop::platform
