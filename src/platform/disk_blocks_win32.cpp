// Win32: blocks read around the cache (FILE_FLAG_NO_BUFFERING).
#include "platform/disk_blocks.h"

#include <windows.h>

#include <utility>

#include "platform/wide_text_win32.h"

namespace camdrop::platform {
namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

DiskBlockReader::~DiskBlockReader() {
  if (IsOpen()) CloseHandle(AsHandle(handle_));
}

DiskBlockReader::DiskBlockReader(DiskBlockReader&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)) {}

DiskBlockReader& DiskBlockReader::operator=(DiskBlockReader&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) CloseHandle(AsHandle(handle_));
    handle_ = std::exchange(other.handle_, kClosed);
  }
  return *this;
}

DiskBlockReader DiskBlockReader::Open(const std::string& path) {
  DiskBlockReader reader;
  HANDLE handle = CreateFileW(
      WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_NO_BUFFERING | FILE_FLAG_RANDOM_ACCESS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) reader.handle_ = reinterpret_cast<std::intptr_t>(handle);
  return reader;
}

void DiskBlockReader::Prefetch(std::uint64_t) {}

std::int64_t DiskBlockReader::ReadBlock(std::uint64_t offset, std::uint8_t* block) {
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

}  // namespace camdrop::platform
