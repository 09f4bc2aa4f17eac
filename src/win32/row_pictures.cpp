#include "win32/row_pictures.h"

#include <objbase.h>
#include <shellapi.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "app/control_ids.h"
#include "platform/wide_text_win32.h"
#include "win32/app_instance.h"
#include "win32/limited_stream.h"
#include "win32/list_checks.h"
#include "win32/shell_picture.h"
#include "win32/still_picture.h"

namespace camdrop {

namespace {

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

int ImageOfRow(HWND list, int row) {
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

// A card file's picture, fitted to the list's box. On the user-interface thread it goes into
// the image list once, and every row that shows the file names that image.
struct BitmapImage final : RowImage {
  explicit BitmapImage(HBITMAP made) : bitmap(made) {}
  ~BitmapImage() override {
    if (bitmap != nullptr) DeleteObject(bitmap);
  }
  mutable HBITMAP bitmap;  // until it is in the image list
  mutable int image = -1;
};

// What the picture thread holds for its whole life: its COM apartment and the imaging
// factory made in it.
struct PictureThread {
  PictureThread()
      : com(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory)))) {
      factory = nullptr;
    }
  }
  ~PictureThread() {
    factory = nullptr;
    if (SUCCEEDED(com)) CoUninitialize();
  }
  PictureThread(const PictureThread&) = delete;
  PictureThread& operator=(const PictureThread&) = delete;

  const HRESULT com;
  Microsoft::WRL::ComPtr<IWICImagingFactory> factory;
};

// The still through the Imaging Component, the video through the shell's thumbnail; null
// when neither gives a picture in time.
RowImagePtr MakePicture(PictureThread& thread, const PictureBox& box, const RowPicture& row,
                        const std::atomic<int>* cancel,
                        std::chrono::steady_clock::time_point deadline) {
  if (thread.factory == nullptr) return nullptr;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  const DWORD leftMs = static_cast<DWORD>(std::max<std::int64_t>(0, left.count()));
  const std::wstring path = platform::WidePath(row.sourcePath);
  HBITMAP bitmap = nullptr;
  if (row.isImage) {
    const ReadLimits limits{GetTickCount64() + leftMs, kStillReadLimit, cancel};
    bitmap = MakeStillPicture(*thread.factory.Get(), path, box, limits);
  } else {
    HBITMAP shell = ShellThumbnail(path, SIZE{box.width, box.height}, leftMs, cancel);
    if (shell != nullptr && ShowsSomething(shell)) {
      Microsoft::WRL::ComPtr<IWICBitmap> source;
      if (SUCCEEDED(thread.factory->CreateBitmapFromHBITMAP(shell, nullptr, WICBitmapIgnoreAlpha,
                                                            &source))) {
        bitmap = FitIntoBox(*thread.factory.Get(), *source.Get(), box, WICBitmapTransformRotate0,
                            row.asWidescreen);
      }
    }
    if (shell != nullptr) DeleteObject(shell);
  }
  if (bitmap == nullptr) return nullptr;
  return std::make_shared<BitmapImage>(bitmap);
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

RowPictures::RowPictures(Window& window) : window_(window) {}

RowPictures::~RowPictures() = default;

bool RowPictures::MakeImageList(HWND dialog) {
  list_ = GetDlgItem(dialog, IDC_FILE_LIST);
  COLORREF background = static_cast<COLORREF>(SendMessageA(list_, LVM_GETBKCOLOR, 0, 0));
  if (background == CLR_NONE) background = GetSysColor(COLOR_WINDOW);
  box_ = PictureBoxAt(WindowDpi(dialog), background);
  images_ = ImageList_Create(box_.width, box_.height, ILC_COLOR32, 8, 8);
  if (images_ == nullptr) return false;
  HBITMAP blank = BlankCanvas(box_);
  ImageList_Add(images_, blank, nullptr);
  if (blank != nullptr) DeleteObject(blank);
  // The list destroys its image list with itself.
  SendMessageA(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_));
  CentreRowCheckBoxes(list_, box_.height);
  // Rows of the pictures' height make the list scroll: the filename column makes room for
  // the vertical scroll bar, so that the columns still fit without a horizontal one.
  const int filename = static_cast<int>(SendMessageA(list_, LVM_GETCOLUMNWIDTH, 0, 0));
  const int scrollBar = GetSystemMetrics(SM_CXVSCROLL);
  if (filename > 2 * scrollBar) {
    SendMessageA(list_, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(filename - scrollBar, 0));
  }

  RowPictureWork work;
  work.maker = [box = box_] {
    auto thread = std::make_shared<PictureThread>();
    return [thread, box](const RowPicture& row, const std::atomic<int>* cancel,
                         std::chrono::steady_clock::time_point deadline) {
      return MakePicture(*thread, box, row, cancel, deadline);
    };
  };
  work.show = [this](const RowPicture& row, const RowImagePtr& picture) { Present(row, picture); };
  work.post = [this](std::function<void()> call) { window_.Post(std::move(call)); };
  queue_ = std::make_unique<RowPictureQueue>(std::move(work));
  return true;
}

void RowPictures::Show(HWND dialog, const std::vector<RowPicture>& rows) {
  if (images_ == nullptr && !MakeImageList(dialog)) return;
  // A row shows the blank image until its own comes, whatever the list gives a new row; a
  // row that has its picture keeps it.
  const int count = ImageList_GetImageCount(images_);
  for (const RowPicture& row : rows) {
    const int image = ImageOfRow(list_, row.row);
    if (image <= kPlaceholder || image >= count) SetRowImage(list_, row.row, kPlaceholder);
  }
  queue_->Show(rows);
}

void RowPictures::Stop() {
  if (queue_) queue_->Stop();
}

void RowPictures::Present(const RowPicture& row, const RowImagePtr& picture) {
  int image = -1;
  if (const auto* made = static_cast<const BitmapImage*>(picture.get())) {
    if (made->image < 0 && made->bitmap != nullptr) {
      made->image = ImageList_Add(images_, made->bitmap, nullptr);
      DeleteObject(made->bitmap);
      made->bitmap = nullptr;
    }
    image = made->image;
  }
  if (image < 0) image = IconImage(row.isImage);
  if (image >= 0) SetRowImage(list_, row.row, image);
}

int RowPictures::IconImage(bool forImage) {
  int& icon = forImage ? imageIcon_ : videoIcon_;
  if (icon >= 0) return icon;
  HICON shown = nullptr;
  if (forImage) {
    // The shell's file information wants COM on the calling thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    shown = ImageIcon();
    if (SUCCEEDED(com)) CoUninitialize();
  } else {
    shown = VideoIcon(box_);
  }
  HBITMAP bitmap = CanvasWithIcon(box_, shown);
  if (shown != nullptr) DestroyIcon(shown);
  if (bitmap == nullptr) return -1;
  icon = ImageList_Add(images_, bitmap, nullptr);
  DeleteObject(bitmap);
  return icon;
}

}  // namespace camdrop
