// The file list's pictures and the opening of a row's file, on the real main window under
// the real message loop.
#include <windows.h>
#include <commctrl.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/main_window.h"
#include "app/options.h"
#include "app/settings.h"
#include "common/app_flags.h"
#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/wide_text_win32.h"
#include "sample_card.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "main_dialog_fixture.h"
#include "ui_driver.h"
#include "win32/list_checks.h"
#include "win32/main_dialog.h"
#include "win32/win32_window.h"

namespace camdrop {
namespace {

namespace fs = std::filesystem;

std::string WicFixture(const std::string& name) {
  // The fixtures are copied beside the engine's test programs, one folder up.
  return (fs::path(test::ProgramFolder()).parent_path() / "fixtures" / "wic" / name).string();
}

// The picture of image `index` as drawn: 0x00RRGGBB per pixel, rows top down.
struct Picture {
  int width = 0, height = 0;
  // Stored row by row without padding, so in a picture 96 wide the pixel (2, 1) is element 98. At
  // does not check its arguments, so x and y must lie inside the picture. Its mask drops the top
  // byte, which is not part of the colour.
  std::vector<DWORD> pixels;
  DWORD At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFFu;
  }
};

Picture Draw(HIMAGELIST images, int index) {
  Picture picture;
  ImageList_GetIconSize(images, &picture.width, &picture.height);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  // The negative height makes the bitmap top down, so its first DWORD is the top left pixel, as At
  // expects. At 32 bits a pixel the rows need no padding and can be copied in one run.
  info.bmiHeader.biHeight = -picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, target);
  ImageList_Draw(images, index, dc, 0, 0, ILD_NORMAL);
  // GDI may batch its drawing, so the batch has to be finished before the bits are read directly
  // through the pointer.
  GdiFlush();
  const auto* first = static_cast<const DWORD*>(bits);
  picture.pixels.assign(first, first + static_cast<std::size_t>(picture.width) * picture.height);
  // The pixels are copied by now, for deleting the bitmap frees the memory behind bits. The bitmap
  // must also be out of the DC before it can be deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(target);
  return picture;
}

enum class Colour { kRed, kGreen, kBlue, kOther };

// The limits leave room for JPEG loss and scaling: 0xFE0000 still counts as red, while an even
// blend such as 0x800080 is kOther.
Colour ColourOf(DWORD pixel) {
  const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  if (r > 190 && g < 70 && b < 70) return Colour::kRed;
  if (g > 190 && r < 70 && b < 70) return Colour::kGreen;
  if (b > 190 && r < 70 && g < 70) return Colour::kBlue;
  return Colour::kOther;
}

// Compares each pixel with the top left one, so a picture filled with a single colour is blank
// whatever that colour is. With no pixels the loop never reaches At and the answer is true.
bool IsBlank(const Picture& picture) {
  for (DWORD pixel : picture.pixels) {
    if ((pixel & 0xFFFFFFu) != picture.At(0, 0)) return false;
  }
  return true;
}

// Gives null when the list has no small image list, which the test with the setting off relies on.
// The handle is only borrowed: no caller here destroys it.
HIMAGELIST ListImages(HWND dialog) {
  return reinterpret_cast<HIMAGELIST>(
      SendDlgItemMessageA(dialog, IDC_FILE_LIST, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
}

int RowImage(HWND dialog, int row) {
  // Zeroed first, so a failed query reads as image 0, which EveryRowHasItsPicture takes as no
  // picture yet.
  LVITEMA item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  SendDlgItemMessageA(dialog, IDC_FILE_LIST, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  return item.iImage;
}

int RowHeight(HWND list) {
  RECT bounds{};
  // On the way in, left names the part of the row that is wanted; the list then overwrites it with
  // the rectangle. Row 0 is the one measured, so the list needs at least one row, and an empty
  // list gives height 0.
  bounds.left = LVIR_BOUNDS;
  SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&bounds));
  return bounds.bottom - bounds.top;
}

// What this system's decoder gives of `path`'s first frame: its embedded thumbnail, and its
// EXIF orientation (0: none).
struct DecoderGives {
  bool thumbnail = false;
  int orientation = 0;
};

DecoderGives WhatTheDecoderGives(const std::string& path) {
  using Microsoft::WRL::ComPtr;
  // This may fail when the thread already runs COM in another mode. The result is kept because
  // only a successful call, S_FALSE included, may be matched by CoUninitialize.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  DecoderGives gives;
  {
    // The inner block releases these pointers before CoUninitialize runs; releasing them
    // afterwards would call into COM objects whose library may be gone.
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    // Each step needs the one before it, and the first failure skips the rest, leaving the
    // defaults: no thumbnail and orientation 0.
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_PPV_ARGS(&factory))) &&
        SUCCEEDED(factory->CreateDecoderFromFilename(platform::WidePath(path).c_str(), nullptr,
                                                     GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                     &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame))) {
      ComPtr<IWICBitmapSource> thumbnail;
      gives.thumbnail = SUCCEEDED(frame->GetThumbnail(&thumbnail));
      ComPtr<IWICMetadataQueryReader> reader;
      PROPVARIANT value;
      PropVariantInit(&value);
      // EXIF keeps the orientation in tag 274 as an unsigned short. The type is checked because
      // uiVal is only meaningful for VT_UI2.
      if (SUCCEEDED(frame->GetMetadataQueryReader(&reader)) &&
          SUCCEEDED(reader->GetMetadataByName(L"/app1/ifd/{ushort=274}", &value)) &&
          value.vt == VT_UI2) {
        gives.orientation = value.uiVal;
      }
      PropVariantClear(&value);
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return gives;
}

// Adds stills to the card's DCIM folder and reads the rows back from the dialog's list. Stills are
// written before Open, so that the scan can find them. An image index above zero is the sign that
// a row has its picture, and PumpUntil polls for that.
class RowPicturesUi : public test::MainDialogFixture {
 protected:
  // A still on the card beside the sample's; returns its path.
  std::string AddStill(const std::string& name, const std::string& bytes) {
    // The test finds a file's row by this path in ImageOfFile, so it has to be spelled exactly as
    // the list's first column shows it.
    const std::string path = platform::JoinPath(
        platform::JoinPath(platform::JoinPath(test::ProgramFolder(), "DCIM"), "100JVCGR"), name);
    // An existing file of that name is cut to nothing first, and empty bytes leave an empty file,
    // which AddSparseStill then extends.
    std::FILE* out = _wfopen(platform::WidePath(path).c_str(), L"wb");
    if (out == nullptr) throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    return path;
  }

  // Sets the length by moving the end of the file, without writing any data. The length may exceed
  // 32 bits, as 5LL << 30, or 5368709120 bytes, does, hence the 64-bit SetFilePointerEx.
  std::string AddSparseStill(const std::string& name, LONGLONG length) {
    const std::string path = AddStill(name, "");
    HANDLE file = CreateFileW(platform::WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    LARGE_INTEGER end{};
    end.QuadPart = length;
    const bool sized = file != INVALID_HANDLE_VALUE &&
                       SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    // Closed before the throw below, so that a failure does not leave the file held open.
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!sized) throw std::runtime_error("cannot size " + path);
    return path;
  }

  int Rows() { return test::ListRowCount(dialog_); }

  // Also true for a list without rows; the first test therefore looks each expected file up by its
  // path afterwards.
  bool EveryRowHasItsPicture() {
    for (int row = 0; row < Rows(); ++row) {
      if (RowImage(dialog_, row) <= 0) return false;
    }
    return true;
  }

  // The image each card file's row shows.
  std::map<std::string, int> ImageOfFile() {
    // Keyed by the text of the first column, so the map does not depend on the order of the rows
    // and can be compared across a rescan.
    std::map<std::string, int> images;
    for (int row = 0; row < Rows(); ++row) {
      images[test::ListCell(dialog_, row, 0)] = RowImage(dialog_, row);
    }
    return images;
  }
};

// Stills show their picture, upright, from the embedded thumbnail where the decoder gives
// it; what can't be decoded shows one image icon, the videos the shell's picture or the
// video icon. A rescan makes no picture again.
TEST_F(RowPicturesUi, StillsGetTheirPicturesWhatCantBeDecodedAnIconAndEachIsMadeOnce) {
  enum class Shows { kWideRedBlue, kUprightRedOverBlue, kThumbnailOrImage, kImageIcon };
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(23);
  std::string noise(4096, '\0');
  for (char& byte : noise) byte = static_cast<char>(random());
  const std::string wide = test::ReadFile(WicFixture("wide.jpg"));
  ASSERT_FALSE(wide.empty());
  struct Case {
    std::string path;
    Shows shows;
    const char* note;
  };
  // The files are written while this array is initialised, which puts them on the card before
  // Open. The random bytes must stay at index 3, because that row is used below as the reference
  // for the image icon.
  const Case cases[] = {
      {AddStill("PIC_2001.JPG", wide), Shows::kWideRedBlue, "16:9, fills the box"},
      {AddStill("PIC_2002.JPG", test::ReadFile(WicFixture("turned.jpg"))),
       Shows::kUprightRedOverBlue, "EXIF orientation 6"},
      {AddStill("PIC_2003.JPG", test::ReadFile(WicFixture("thumbnailed.jpg"))),
       Shows::kThumbnailOrImage, "green thumbnail in a red picture"},
      {AddStill("PIC_2004.JPG", "\xFF\xD8\xFF\xE0" + noise), Shows::kImageIcon, "random bytes"},
      {AddStill("PIC_2005.JPG", wide.substr(0, 200)), Shows::kImageIcon, "cut off in its header"},
      {AddStill("PIC_2006.JPG", ""), Shows::kImageIcon, "empty"},
      {AddSparseStill("PIC_2007.JPG", 5LL << 30), Shows::kImageIcon, "5 GiB of zeros, sparse"},
  };
  // Where the system's decoder does not give them, the picture is the stored image.
  const bool thumbnails = WhatTheDecoderGives(WicFixture("thumbnailed.jpg")).thumbnail;
  const bool turns = WhatTheDecoderGives(WicFixture("turned.jpg")).orientation == 6;
  std::printf("the system's decoder %s the embedded thumbnail, %s the orientation\n",
              thumbnails ? "gives" : "does not give", turns ? "gives" : "does not give");

  Open();
  ASSERT_TRUE(test::PumpUntil(
      dialog_, [&] { return EveryRowHasItsPicture(); }, std::chrono::seconds(60)));
  HIMAGELIST images = ListImages(dialog_);
  ASSERT_NE(images, nullptr);
  int width = 0, height = 0;
  ImageList_GetIconSize(images, &width, &height);
  const UINT dpi = GetDpiForWindow(dialog_);
  // The box is 96 by 54 at 96 dpi and grows with the window's dpi: at 144 dpi it is 144 by 81,
  // still 16:9.
  EXPECT_EQ(width, MulDiv(96, static_cast<int>(dpi), 96));
  EXPECT_EQ(height, MulDiv(54, static_cast<int>(dpi), 96));

  std::map<std::string, int> imageOf = ImageOfFile();
  // All undecodable stills must show this same index, which proves that they share one image
  // rather than each adding its own.
  const int imageIcon = imageOf.at(cases[3].path);
  EXPECT_FALSE(IsBlank(Draw(images, imageIcon)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    const int image = imageOf.at(c.path);
    const Picture picture = Draw(images, image);
    const int w = picture.width, h = picture.height;
    switch (c.shows) {
      case Shows::kUprightRedOverBlue:
        if (turns) {
          // In a box of 96 by 54 these two samples are (48, 13) and (48, 40), one in each half of
          // the standing picture.
          EXPECT_EQ(ColourOf(picture.At(w / 2, h / 4)), Colour::kRed);
          EXPECT_EQ(ColourOf(picture.At(w / 2, 3 * h / 4)), Colour::kBlue);
          // Standing: the box's sides are the background.
          EXPECT_EQ(picture.At(2, h / 2), picture.At(w - 3, h / 2));
          EXPECT_EQ(ColourOf(picture.At(2, h / 2)), Colour::kOther);
          break;
        }
        // Without the orientation the picture stays as stored, red left of blue. Orientation 6
        // asks for a quarter turn clockwise, which brings the left side to the top.
        [[fallthrough]];
      case Shows::kWideRedBlue:
        EXPECT_EQ(ColourOf(picture.At(w / 4, h / 2)), Colour::kRed);
        EXPECT_EQ(ColourOf(picture.At(3 * w / 4, h / 2)), Colour::kBlue);
        // Red this close to the corner means there is no margin above or to the left of the
        // picture.
        EXPECT_EQ(ColourOf(picture.At(2, 2)), Colour::kRed) << "the whole box";
        break;
      case Shows::kThumbnailOrImage:
        // The centre tells the sources apart: green can only come from the embedded thumbnail, red
        // from the full image.
        EXPECT_EQ(ColourOf(picture.At(w / 2, h / 2)), thumbnails ? Colour::kGreen : Colour::kRed);
        break;
      case Shows::kImageIcon: EXPECT_EQ(image, imageIcon); break;
    }
    if (c.shows != Shows::kImageIcon) {
      EXPECT_NE(image, imageIcon);
    }
  }
  // The sample card's: stills their own pictures, videos theirs or the video icon.
  for (const auto& file : card_->files()) {
    SCOPED_TRACE(file.path);
    const int image = imageOf.at(file.path);
    EXPECT_NE(image, imageIcon);
    EXPECT_FALSE(IsBlank(Draw(images, image)));
  }

  // Taken before the rescan: a picture made again would be added to the list and raise the count.
  // The maps compared below also show that each file kept its index.
  const int made = ImageList_GetImageCount(images);
  test::Click(dialog_, IDC_RESCAN);
  ASSERT_TRUE(test::PumpUntil(
      dialog_, [&] { return EveryRowHasItsPicture(); }, std::chrono::seconds(60)));
  EXPECT_EQ(ImageList_GetImageCount(images), made);
  EXPECT_EQ(ImageOfFile(), imageOf);
}

// The list's client area as it draws itself: 0x00RRGGBB per pixel, rows top down.
Picture DrawList(HWND list) {
  Picture picture;
  RECT client{};
  GetClientRect(list, &client);
  picture.width = client.right;
  picture.height = client.bottom;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, target);
  SendMessageW(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  GdiFlush();
  const auto* first = static_cast<const DWORD*>(bits);
  picture.pixels.assign(first, first + static_cast<std::size_t>(picture.width) * picture.height);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(target);
  return picture;
}

// In rows as tall as their pictures, each row's check box is drawn in the middle of the
// row's height, not at its top, and a click there is on the box.
TEST_F(RowPicturesUi, CheckBoxesSitInTheMiddleOfRowsWithPictures) {
  Open();
  ASSERT_TRUE(test::PumpUntil(
      dialog_, [&] { return EveryRowHasItsPicture(); }, std::chrono::seconds(60)));
  HWND list = GetDlgItem(dialog_, IDC_FILE_LIST);
  const Picture drawn = DrawList(list);
  for (int row = 0; row < std::min(Rows(), 3); ++row) {
    SCOPED_TRACE(row);
    RECT bounds{}, icon{};
    bounds.left = LVIR_BOUNDS;
    icon.left = LVIR_ICON;
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&bounds));
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&icon));
    ASSERT_GT(bounds.bottom - bounds.top, 40) << "a row of a picture's height";
    ASSERT_LE(bounds.bottom, drawn.height);
    // The box's frame and tick: the dark pixels left of the picture.
    int top = -1, bottom = -1;
    for (int y = bounds.top; y < bounds.bottom; ++y) {
      for (int x = std::max(0L, bounds.left); x < icon.left; ++x) {
        const DWORD pixel = drawn.At(x, y);
        if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 160) {
          if (top < 0) top = y;
          bottom = y;
        }
      }
    }
    ASSERT_GE(top, 0) << "no check box drawn";
    const int middle = (bounds.top + bounds.bottom) / 2;
    EXPECT_LE(std::abs((top + bottom) / 2 - middle), 2)
        << "box from " << top << " to " << bottom << " in a row from " << bounds.top << " to "
        << bounds.bottom;
    LVHITTESTINFO hit{};
    hit.pt = {(bounds.left + icon.left) / 2, middle};
    SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_NE(hit.flags & LVHT_ONITEMSTATEICON, 0u);
    EXPECT_EQ(hit.iItem, row);
  }
}

// With the setting off the list is the one it always was: no image list, rows of the height
// they always had. On, the rows take the pictures' height.
TEST_F(RowPicturesUi, ThumbnailsSettingGivesPicturesOfTheWindowsDpiOrTheListAsBefore) {
  // The list as it was: the bare template's, with its check boxes.
  HWND bare = CreateDialogParamA(
      GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MAIN), nullptr,
      [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_NE(bare, nullptr);
  HWND bareList = GetDlgItem(bare, IDC_FILE_LIST);
  AddRowCheckBoxes(bareList);
  LVCOLUMNA column{};
  column.mask = LVCF_WIDTH;
  column.cx = 100;
  SendMessageA(bareList, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.pszText = const_cast<char*>("MOV001.MOD");
  SendMessageA(bareList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  const int plainHeight = RowHeight(bareList);
  DestroyWindow(bare);

  for (const int setting : {1, 0}) {
    SCOPED_TRACE(setting);
    TearDown();
    options_.thumbnails = setting;
    Open();
    HWND list = GetDlgItem(dialog_, IDC_FILE_LIST);
    if (setting == 1) {
      ASSERT_TRUE(test::PumpUntil(
          dialog_, [&] { return EveryRowHasItsPicture(); }, std::chrono::seconds(60)));
      ASSERT_NE(ListImages(dialog_), nullptr);
      int width = 0, height = 0;
      ImageList_GetIconSize(ListImages(dialog_), &width, &height);
      const int dpi = static_cast<int>(GetDpiForWindow(dialog_));
      EXPECT_EQ(width, MulDiv(96, dpi, 96));
      EXPECT_EQ(height, MulDiv(54, dpi, 96));
      EXPECT_GE(RowHeight(list), height);
      // Taller rows scroll sooner: the columns still fit beside the scroll bar.
      RECT client{};
      GetClientRect(list, &client);
      int total = 0;
      for (int column = 0; column < test::ListColumnCount(dialog_); ++column) {
        total += static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0));
      }
      EXPECT_LE(total, client.right);
      EXPECT_GE(total, client.right * 95 / 100) << "no wide blank beside the columns";
    } else {
      test::PumpUntil(
          dialog_, [] { return false; }, std::chrono::milliseconds(500));
      EXPECT_EQ(ListImages(dialog_), nullptr);
      EXPECT_EQ(RowHeight(list), plainHeight);
    }
  }
}

// A test handler for the card's file types in the current user's classes: the shell's open
// starts open_recorder.exe, which notes the path it was given.
class OpenHandler {
 public:
  explicit OpenHandler(const std::string& log) {
    // Child processes inherit the environment, which is how the recorder learns where its log is.
    SetEnvironmentVariableW(L"CAMDROP_OPENED_LOG", platform::WidePath(log).c_str());
    const std::string recorder = platform::JoinPath(test::ProgramFolder(), "open_recorder.exe");
    // The quotes around %1 keep a path with spaces in one piece; the recorder notes only its first
    // argument.
    const std::wstring command = L"\"" + platform::WidePath(recorder) + L"\" \"%1\"";
    for (HKEY root : Roots()) {
      Set(root, L"Software\\Classes\\.MOD", kProgId);
      Set(root, L"Software\\Classes\\.JPG", kProgId);
      Set(root, std::wstring(L"Software\\Classes\\") + kProgId + L"\\shell\\open\\command",
          command);
    }
  }
  ~OpenHandler() {
    for (HKEY root : Roots()) {
      // Deleting a key that is missing or refused only returns an error, which is ignored, so a
      // root that Set could not write does no harm here.
      RegDeleteTreeW(root, L"Software\\Classes\\.MOD");
      RegDeleteTreeW(root, L"Software\\Classes\\.JPG");
      RegDeleteTreeW(root, (std::wstring(L"Software\\Classes\\") + kProgId).c_str());
    }
    SetEnvironmentVariableW(L"CAMDROP_OPENED_LOG", nullptr);
  }
  // A copy's destructor would remove the keys and the variable while the first handler still needs
  // them.
  OpenHandler(const OpenHandler&) = delete;
  OpenHandler& operator=(const OpenHandler&) = delete;

 private:
  static constexpr const wchar_t* kProgId = L"CamdropTest.Opener";

  // The user's classes, where a user's association lives.
  // Wine's classes root shows the machine's classes only: there the test's handler goes
  // there too (which Windows refuses without rights, and does not need).
  static std::vector<HKEY> Roots() { return {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}; }

  static void Set(HKEY root, const std::wstring& key, const std::wstring& value) {
    HKEY opened = nullptr;
    // A refused root is skipped silently. If no root accepts the keys, the test shows it by the
    // missing line in the log.
    if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened,
                        nullptr) != ERROR_SUCCESS) {
      return;
    }
    // The null name writes the key's default value, where the shell looks for the handler or its
    // command. The size is in bytes with the terminator: the 18 characters of kProgId make 38.
    RegSetValueExW(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(opened);
  }
};

// Posted, not sent, so that the keys pass through the message loop; a sent message would go
// straight to the control's window procedure.
void PostKey(HWND control, WPARAM key, wchar_t character) {
  PostMessageA(control, WM_KEYDOWN, key, 0);
  PostMessageA(control, WM_CHAR, character, 0);
  PostMessageA(control, WM_KEYUP, key, 0);
}

void SelectOnly(HWND list, int row) {
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Row -1 means all rows. With the state still zero this clears selection and focus everywhere,
  // so it has to come before the one row is set.
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// A double-click on a row (not on its check box) and Enter on the focused list's selected
// row open that row's card file through the shell; Enter elsewhere is still Copy.
TEST_F(RowPicturesUi, DoubleClickOrEnterOnARowOpensItsFileThroughTheShell) {
  const std::string log = destination_.Path("opened.txt");
  OpenHandler handler(log);
  options_.destination = destination_.Path("missing-folder");  // Copy says so in a box
  Open();
  HWND list = GetDlgItem(dialog_, IDC_FILE_LIST);
  ASSERT_GE(Rows(), 4);
  const int lastRow = Rows() - 1;

  auto pointIn = [&](int row, int part) {
    RECT rect{};
    rect.left = part;
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    return POINT{part == LVIR_ICON ? rect.left - 8 : (rect.left + rect.right) / 2,
                 (rect.top + rect.bottom) / 2};
  };
  auto doubleClick = [&](POINT at) {
    SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  };
  // The point left of the row's picture is its check box.
  LVHITTESTINFO hit{};
  hit.pt = pointIn(2, LVIR_ICON);
  SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  ASSERT_NE(hit.flags & LVHT_ONITEMSTATEICON, 0u);
  ASSERT_EQ(hit.iItem, 2);

  struct Case {
    std::function<void()> act;
    int opens;  // the row whose file opens; -1: none
    bool copies;
    const char* note;
  };
  const Case cases[] = {
      {[&] { doubleClick(pointIn(1, LVIR_LABEL)); }, 1, false, "double-click on a row"},
      {[&] { doubleClick(pointIn(2, LVIR_ICON)); }, -1, false, "double-click on a check box"},
      {[&] {
         SetFocus(list);
         SelectOnly(list, lastRow);
         PostKey(list, VK_RETURN, L'\r');
       },
       lastRow, false, "Enter on the list's selected row"},
      {[&] {
         SetFocus(GetDlgItem(dialog_, IDC_COPY));
         PostKey(GetDlgItem(dialog_, IDC_COPY), VK_RETURN, L'\r');
       },
       -1, true, "Enter on the Copy button"},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    test::BoxAnswerer copy("Destination Folder", IDOK);
    c.act();
    if (c.opens >= 0) {
      expected.push_back(catalogue_.entries.at(static_cast<std::size_t>(c.opens)).sourcePath);
    }
    std::string opened;
    test::PumpUntil(
        dialog_,
        [&] {
          opened = test::ReadFile(log);
          return opened.size() > 0 && std::count(opened.begin(), opened.end(), '\n') ==
                                          static_cast<long>(expected.size());
        },
        std::chrono::seconds(c.opens >= 0 ? 30 : 2));
    test::PumpUntil(
        dialog_, [&] { return copy.answered(); },
        std::chrono::milliseconds(c.copies ? 20000 : 500));
    EXPECT_EQ(copy.answered(), c.copies);
    ASSERT_TRUE(test::PumpUntil(dialog_, [&] { return flags_.copyInProgress == 0; }));
    std::string lines;
    for (const std::string& path : expected) lines += path + "\n";
    EXPECT_EQ(opened, lines);
  }
}

// With no program set for a card file's type, a double-click on its row says so in a box
// instead of doing nothing (a camcorder's .MOD has none on a plain system).
TEST_F(RowPicturesUi, ARowWhoseFileHasNoProgramSaysSoInABox) {
  Open();
  HWND list = GetDlgItem(dialog_, IDC_FILE_LIST);
  int video = -1;
  for (std::size_t i = 0; i < catalogue_.entries.size() && video < 0; ++i) {
    if (!catalogue_.entries[i].isImage) video = static_cast<int>(i);
  }
  ASSERT_GE(video, 0);
  const std::string path = catalogue_.entries[static_cast<std::size_t>(video)].sourcePath;
  const std::string name = path.substr(path.find_last_of("\\/") + 1);
  RECT rect{};
  rect.left = LVIR_LABEL;
  SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(video), reinterpret_cast<LPARAM>(&rect));
  const POINT at{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  test::BoxAnswerer box("Open File", IDOK);
  SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  ASSERT_TRUE(test::PumpUntil(dialog_, [&] { return box.answered(); }));
  EXPECT_NE(box.text().find("No program is set to open " + name), std::string::npos) << box.text();
}

}  // namespace
}  // namespace camdrop
