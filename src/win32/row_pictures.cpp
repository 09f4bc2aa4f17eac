#include "win32/row_pictures.h"

#include <objbase.h>
#include <shellapi.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <system_error>

#include "app/control_ids.h"
#include "platform/wide_text_win32.h"
#include "win32/app_instance.h"
#include "win32/limited_stream.h"
#include "win32/shell_picture.h"
#include "win32/still_picture.h"

namespace camdrop {

namespace {

constexpr DWORD kPictureTimeLimitMs = 5000;
constexpr std::uint64_t kStillReadLimit = 64u << 20;  // a still's decoder reads no more
constexpr int kPlaceholder = 0;                       // the blank image of a row not made yet
constexpr LONG kSmallestThumbnail = 16;

void SetRowImage(HWND list, int row, int image) {
  if (row < 0 || row >= static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0))) return;
  LVITEMA item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  item.iImage = image;
  SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

int RowImage(HWND list, int row) {
  LVITEMA item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  return SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) ? item.iImage : -1;
}

// A bitmap of a few pixels shows nothing of the video: the icon says more.
bool ShowsSomething(HBITMAP bitmap) {
  BITMAP shape{};
  return GetObjectW(bitmap, sizeof shape, &shape) != 0 &&
         std::max(shape.bmWidth, shape.bmHeight) >= kSmallestThumbnail;
}

HICON VideoIcon(const PictureBox& box) {
  const int side = box.height * 8 / 9;  // 48 at 96 DPI
  return static_cast<HICON>(LoadImageW(appInstance, MAKEINTRESOURCEW(IDI_CAMCORDER), IMAGE_ICON,
                                       side, side, LR_DEFAULTCOLOR));
}

// The shell's icon for a picture file; no disk is read for it.
HICON ImageIcon() {
  SHFILEINFOW info{};
  if (SHGetFileInfoW(L".jpg", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                     SHGFI_ICON | SHGFI_LARGEICON | SHGFI_USEFILEATTRIBUTES) != 0) {
    return info.hIcon;
  }
  return nullptr;
}

}  // namespace

PictureBox PictureBoxAt(UINT dpi, COLORREF background) {
  const int scale = static_cast<int>(dpi);
  return {MulDiv(96, scale, 96), MulDiv(54, scale, 96), background};
}

UINT WindowDpi(HWND window) {
  using DpiForWindow = UINT(WINAPI*)(HWND);
  const FARPROC found = GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
  if (found != nullptr) {
    // Through the generic function type, which converts to any other without a warning.
    const auto dpiForWindow = reinterpret_cast<DpiForWindow>(reinterpret_cast<void (*)()>(found));
    const UINT dpi = dpiForWindow(window);
    if (dpi != 0) return dpi;
  }
  HDC screen = GetDC(window);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ReleaseDC(window, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

RowPictures::Made::~Made() {
  if (bitmap != nullptr) DeleteObject(bitmap);
}

RowPictures::RowPictures(Window& window)
    : window_(window), stopEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

RowPictures::~RowPictures() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    queue_.clear();
    stop_ = true;
    ++stops_;
  }
  if (stopEvent_ != nullptr) SetEvent(stopEvent_);
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  if (stopEvent_ != nullptr) CloseHandle(stopEvent_);
}

void RowPictures::Show(HWND dialog, const std::vector<RowPicture>& rows) {
  if (stopEvent_ == nullptr) return;
  if (images_ == nullptr) {
    list_ = GetDlgItem(dialog, IDC_FILE_LIST);
    COLORREF background = static_cast<COLORREF>(SendMessageA(list_, LVM_GETBKCOLOR, 0, 0));
    if (background == CLR_NONE) background = GetSysColor(COLOR_WINDOW);
    box_ = PictureBoxAt(WindowDpi(dialog), background);
    images_ = ImageList_Create(box_.width, box_.height, ILC_COLOR32, 8, 8);
    if (images_ == nullptr) return;
    HBITMAP blank = BlankCanvas(box_);
    ImageList_Add(images_, blank, nullptr);
    if (blank != nullptr) DeleteObject(blank);
    // The list destroys its image list with itself.
    SendMessageA(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_));
    // Rows of the pictures' height make the list scroll: the filename column makes room for
    // the vertical scroll bar, so that the columns still fit without a horizontal one.
    const int filename = static_cast<int>(SendMessageA(list_, LVM_GETCOLUMNWIDTH, 0, 0));
    const int scrollBar = GetSystemMetrics(SM_CXVSCROLL);
    if (filename > 2 * scrollBar) {
      SendMessageA(list_, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(filename - scrollBar, 0));
    }
  }
  ++generation_;
  // A row shows the blank image until its own comes, whatever the list gives a new row; a
  // row that has its picture keeps it.
  const int count = ImageList_GetImageCount(images_);
  for (const RowPicture& row : rows) {
    const int image = RowImage(list_, row.row);
    if (image <= kPlaceholder || image >= count) SetRowImage(list_, row.row, kPlaceholder);
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    for (const RowPicture& row : rows) queue_.push_back({row, generation_, box_});
    stop_ = false;
    ResetEvent(stopEvent_);
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { Run(); });
      } catch (const std::system_error&) {
        queue_.clear();  // the rows keep their blank pictures
      }
    }
  }
  wake_.notify_all();
}

void RowPictures::Stop() {
  ++generation_;
  const std::lock_guard<std::mutex> lock(mutex_);
  queue_.clear();
  stop_ = true;
  ++stops_;
  if (stopEvent_ != nullptr) SetEvent(stopEvent_);
}

void RowPictures::Run() {
  // Below the window and the copy job, on the processor and, where the system has it,
  // on the disk.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
  SetThreadPriority(GetCurrentThread(), THREAD_MODE_BACKGROUND_BEGIN);
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  {
    Microsoft::WRL::ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory)))) {
      factory = nullptr;
    }
    for (;;) {
      Request request;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return quit_ || !queue_.empty(); });
        if (quit_) break;
        request = std::move(queue_.front());
        queue_.pop_front();
      }
      Make(request, factory.Get());
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
}

void RowPictures::Make(const Request& request, IWICImagingFactory* factory) {
  const unsigned stopsBefore = stops_;
  const std::wstring path = platform::WidePath(request.row.sourcePath);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  FileKey key{path, 0, 0};
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    key = {path, (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
           (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
               data.ftLastWriteTime.dwLowDateTime};
  }
  const auto known = pictureOfFile_.find(key);
  if (known != pictureOfFile_.end()) {
    Send(request, known->second, nullptr);
    return;
  }

  HBITMAP bitmap = nullptr;
  if (factory != nullptr) {
    const ReadLimits limits{GetTickCount64() + kPictureTimeLimitMs, kStillReadLimit, &stop_};
    if (request.row.isImage) {
      bitmap = MakeStillPicture(*factory, path, request.box, limits);
    } else {
      HBITMAP shell = ShellThumbnail(path, SIZE{request.box.width, request.box.height},
                                     kPictureTimeLimitMs, stopEvent_);
      if (shell != nullptr && ShowsSomething(shell)) {
        Microsoft::WRL::ComPtr<IWICBitmap> source;
        if (SUCCEEDED(
                factory->CreateBitmapFromHBITMAP(shell, nullptr, WICBitmapIgnoreAlpha, &source))) {
          bitmap = FitIntoBox(*factory, *source.Get(), request.box, WICBitmapTransformRotate0,
                              request.row.asWidescreen);
        }
        DeleteObject(shell);
      }
    }
  }
  // A picture stopped on the way is made again when asked for again; only a finished
  // attempt is kept.
  if (stops_ != stopsBefore) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return;
  }
  int picture = -1;
  if (bitmap != nullptr) {
    picture = nextPicture_++;
  } else {
    picture = IconPicture(request.row.isImage, request);
  }
  pictureOfFile_[key] = picture;
  Send(request, picture, bitmap);
}

int RowPictures::IconPicture(bool forImage, const Request& request) {
  int& icon = forImage ? imageIcon_ : videoIcon_;
  if (icon >= 0) return icon;
  HICON shown = forImage ? ImageIcon() : VideoIcon(request.box);
  HBITMAP bitmap = CanvasWithIcon(request.box, shown);
  if (shown != nullptr) DestroyIcon(shown);
  icon = nextPicture_++;
  // Sent on its own, ahead of the row that asked for it: later rows name it only.
  Request carrier = request;
  carrier.row.row = -1;
  Send(carrier, icon, bitmap);
  return icon;
}

void RowPictures::Send(const Request& request, int picture, HBITMAP bitmap) {
  auto made = std::make_shared<Made>();
  made->generation = request.generation;
  made->row = request.row.row;
  made->picture = picture;
  made->bitmap = bitmap;
  if (made->row < 0 && bitmap == nullptr) return;
  window_.Post([this, alive = std::weak_ptr<int>(alive_), made] {
    if (!alive.expired()) OnMade(*made);
  });
}

void RowPictures::OnMade(const Made& made) {
  if (images_ == nullptr) return;
  if (made.bitmap != nullptr) {
    const int index = ImageList_Add(images_, made.bitmap, nullptr);
    if (index >= 0) imageOfPicture_[made.picture] = index;
  }
  if (made.row < 0 || made.generation != generation_) return;
  const auto image = imageOfPicture_.find(made.picture);
  if (image != imageOfPicture_.end()) SetRowImage(list_, made.row, image->second);
}

}  // namespace camdrop
