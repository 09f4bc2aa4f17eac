/*
 * Gives a file to COM code as a read-only IStream whose reads end at a stop flag, a deadline or a
 * byte budget. OpenLimitedStream hands out the first reference, and the object deletes itself when
 * the last one is released. CloseLimitedStream closes the file earlier, without releasing
 * anything: whoever still holds a reference keeps a valid object whose Read, Seek and Stat fail.
 */
#include "win32/limited_stream.h"

#include <new>

namespace camdrop {

namespace {

class LimitedStream final : public IStream {
 public:
  LimitedStream(HANDLE file, const ReadLimits& limits) : file_(file), limits_(limits) {}
  ~LimitedStream() { CloseFile(); }
  LimitedStream(const LimitedStream&) = delete;
  LimitedStream& operator=(const LimitedStream&) = delete;

  void CloseFile() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    // Marks the file as closed, so that the destructor doesn't close the handle a second time.
    file_ = INVALID_HANDLE_VALUE;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISequentialStream) ||
        IsEqualIID(iid, IID_IStream)) {
      *out = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because refs_ is gone after the delete.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
    if (read != nullptr) *read = 0;
    if (limits_.stop != nullptr && limits_.stop->load() != 0) return E_ABORT;
    // The deadline is a point on the GetTickCount64 clock, not a duration. It is tested only
    // before a read; one already under way isn't interrupted.
    if (GetTickCount64() > limits_.deadline) return HRESULT_FROM_WIN32(ERROR_TIMEOUT);
    // The size asked for is tested, not what the file has left: with a budget of 1000 and 900
    // read, a request for 100 passes and one for 101 fails. Seeking back gives nothing back, so
    // bytes read twice count twice.
    if (readBytes_ + size > limits_.maxBytes || file_ == INVALID_HANDLE_VALUE) {
      return STG_E_READFAULT;
    }
    DWORD got = 0;
    if (!ReadFile(file_, buffer, size, &got, nullptr)) return STG_E_READFAULT;
    readBytes_ += got;
    if (read != nullptr) *read = got;
    // S_FALSE tells the caller of a short read, which at the end of the file may be 0 bytes.
    return got == size ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* written) override {
    if (written != nullptr) *written = 0;
    return STG_E_ACCESSDENIED;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                 ULARGE_INTEGER* position) override {
    LARGE_INTEGER now{};
    // The origin goes to SetFilePointerEx unchanged because the STREAM_SEEK values 0, 1 and 2
    // equal FILE_BEGIN, FILE_CURRENT and FILE_END.
    if (origin > STREAM_SEEK_END || file_ == INVALID_HANDLE_VALUE ||
        !SetFilePointerEx(file_, move, &now, origin)) {
      return STG_E_INVALIDFUNCTION;
    }
    if (position != nullptr) position->QuadPart = static_cast<ULONGLONG>(now.QuadPart);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    LARGE_INTEGER size{};
    if (file_ == INVALID_HANDLE_VALUE || !GetFileSizeEx(file_, &size)) return STG_E_ACCESSDENIED;
    *stat = STATSTG{};  // no name, whatever was asked: the caller frees a null one
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = static_cast<ULONGLONG>(size.QuadPart);
    stat->grfMode = STGM_READ;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                   ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream** out) override {
    if (out != nullptr) *out = nullptr;
    return E_NOTIMPL;
  }

 private:
  // Starts at 1 for the creator, who must call Release without an AddRef of its own.
  std::atomic<ULONG> refs_{1};
  HANDLE file_;
  ReadLimits limits_;
  std::uint64_t readBytes_ = 0;
};

}  // namespace

IStream* OpenLimitedStream(const std::wstring& path, const ReadLimits& limits) {
  // Others may go on reading, writing or deleting the card's file meanwhile.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  auto* stream = new (std::nothrow) LimitedStream(file, limits);
  // Without a stream object nothing else owns the handle.
  if (stream == nullptr) CloseHandle(file);
  return stream;
}

void CloseLimitedStream(IStream* stream) {
  // The cast is unchecked, so `stream` must come from OpenLimitedStream and still be referenced.
  if (stream != nullptr) static_cast<LimitedStream*>(stream)->CloseFile();
}

}  // namespace camdrop
