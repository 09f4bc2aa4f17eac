// Win32 write-behind and read-back.
#include "platform/disk_io.h"

#include <windows.h>

#include <utility>

#include "platform/wide_text_win32.h"

namespace camdrop::platform {
namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

bool StartWriteOut(std::FILE*, std::uint64_t, std::uint64_t) { return true; }

void ForgetReadBytes(std::FILE*, std::uint64_t) {}

bool PushToDisk(std::FILE*, WriteBehind& state, std::uint64_t written) {
  // FlushFileBuffers is the only wait there is, and it waits for the whole file: calling
  // it as the copy goes would stop reading while the disk catches up. The lazy writer
  // already starts the writes; the final flush waits for what is left.
  state.started = state.onDisk = written;
  return true;
}

ReadBackFile::~ReadBackFile() {
  if (IsOpen()) CloseHandle(AsHandle(handle_));
}

ReadBackFile::ReadBackFile(ReadBackFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)), position_(other.position_) {}

ReadBackFile& ReadBackFile::operator=(ReadBackFile&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) CloseHandle(AsHandle(handle_));
    handle_ = std::exchange(other.handle_, kClosed);
    position_ = other.position_;
  }
  return *this;
}

ReadBackFile ReadBackFile::Open(const std::string& path) {
  ReadBackFile file;
  HANDLE handle = CreateFileW(
      WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle != INVALID_HANDLE_VALUE) file.handle_ = reinterpret_cast<std::intptr_t>(handle);
  return file;
}

std::int64_t ReadBackFile::Read(std::uint8_t* block, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    DWORD got = 0;
    DWORD ask = static_cast<DWORD>(count - done);
    if (!ReadFile(AsHandle(handle_), block + done, ask, &got, nullptr)) return -1;
    if (got == 0) break;
    done += got;
    if (done % kReadBackUnit != 0) break;  // the last sector of the file
  }
  position_ += done;
  return static_cast<std::int64_t>(done);
}

}  // namespace camdrop::platform
