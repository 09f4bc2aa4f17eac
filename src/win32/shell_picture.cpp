/*
 * Gets a file's thumbnail from the shell on a thread made for that one call, so that the caller
 * can stop waiting at a time limit or a stop event while the shell is still busy. Caller and
 * thread share one ShellCall, and the last to let go of it frees the event and a bitmap nobody
 * took. A bitmap that is returned belongs to the caller.
 */
#include "win32/shell_picture.h"

#include <shobjidl.h>
#include <wrl/client.h>

#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace camdrop {

namespace {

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
    // The inner block releases the factory before CoUninitialize ends COM on this thread.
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
  // Set after the result is stored, and on failure too, so that the waiter wakes at once and finds
  // null.
  SetEvent(call->done);
}

}  // namespace

HBITMAP ShellThumbnail(const std::wstring& path, SIZE size, DWORD timeoutMs, HANDLE stop) {
  auto call = std::make_shared<ShellCall>(path, size);
  if (call->done == nullptr) return nullptr;
  try {
    // The lambda's own copy of the pointer keeps the call alive after the caller has given up.
    std::thread([call] { RunShellCall(call); }).detach();
  } catch (const std::system_error&) {
    return nullptr;
  }
  const HANDLE events[] = {call->done, stop};
  // When both events are set the lower index wins, so a finished thumbnail is still returned after
  // a stop.
  if (WaitForMultipleObjects(2, events, FALSE, timeoutMs) != WAIT_OBJECT_0) return nullptr;
  const std::lock_guard<std::mutex> lock(call->mutex);
  HBITMAP bitmap = call->result;
  // Without this the ShellCall destructor would delete the bitmap just handed out.
  call->result = nullptr;
  return bitmap;
}

}  // namespace camdrop
