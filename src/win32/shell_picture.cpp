/*
 * Fetches a thumbnail on a detached thread while the caller waits for it in short slices. Both
 * sides share one ShellCall through a shared_ptr, so whichever lets go last closes the event and
 * deletes a bitmap nobody took. The thread stores its result under the mutex and then sets the
 * event; the caller sees the event and then takes the bitmap.
 */
#include "win32/shell_picture.h"

#include <shobjidl.h>
#include <wrl/client.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace camdrop {

namespace {

constexpr ULONGLONG kStopSliceMs = 20;

struct ShellCall {
  ShellCall(std::wstring file, SIZE wanted)
      : path(std::move(file)), size(wanted), done(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~ShellCall() {
    if (result != nullptr) DeleteObject(result);
    if (done != nullptr) CloseHandle(done);
  }
  ShellCall(const ShellCall&) = delete;
  ShellCall& operator=(const ShellCall&) = delete;

  const std::wstring path;
  const SIZE size;
  const HANDLE done;
  std::mutex mutex;
  HBITMAP result = nullptr;  // until taken; freed with the call otherwise
};

void RunShellCall(const std::shared_ptr<ShellCall>& call) {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  HBITMAP bitmap = nullptr;
  {
    // This block releases the factory before CoUninitialize, because a COM pointer must not
    // outlive its apartment.
    Microsoft::WRL::ComPtr<IShellItemImageFactory> factory;
    if (SUCCEEDED(
            SHCreateItemFromParsingName(call->path.c_str(), nullptr, IID_PPV_ARGS(&factory))) &&
        FAILED(factory->GetImage(call->size, SIIGBF_THUMBNAILONLY, &bitmap))) {
      bitmap = nullptr;
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
  {
    const std::lock_guard<std::mutex> lock(call->mutex);
    call->result = bitmap;
  }
  // Set on failure too, so that a file without a thumbnail ends the wait at once instead of at the
  // time limit.
  SetEvent(call->done);
}

}  // namespace

HBITMAP ShellThumbnail(const std::wstring& path, SIZE size, DWORD timeoutMs,
                       const std::atomic<int>* cancel) {
  auto call = std::make_shared<ShellCall>(path, size);
  if (call->done == nullptr) return nullptr;
  try {
    std::thread([call] { RunShellCall(call); }).detach();
  } catch (const std::system_error&) {
    return nullptr;
  }
  // The wait looks at the cancel between short slices, so a stop is seen within one.
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (cancel != nullptr && cancel->load() != 0) return nullptr;
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return nullptr;
    // With 50 ms left, the waits are at most 20, 20 and 10 ms.
    const DWORD slice = static_cast<DWORD>(std::min<ULONGLONG>(end - now, kStopSliceMs));
    if (WaitForSingleObject(call->done, slice) == WAIT_OBJECT_0) break;
  }
  const std::lock_guard<std::mutex> lock(call->mutex);
  HBITMAP bitmap = call->result;
  // Passes ownership to the caller; otherwise ~ShellCall would delete the returned bitmap.
  call->result = nullptr;
  return bitmap;
}

}  // namespace camdrop
