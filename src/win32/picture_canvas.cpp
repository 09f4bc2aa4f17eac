/*
 * Makes bitmaps of a box's size with a picture or an icon centred on the background, for an image
 * list that blends by alpha. They all start from MakeCanvas, which gives the bitmap and a pointer
 * to its pixels; pictures are then copied in directly, icons drawn through GDI, and MakeOpaque
 * sets the alpha last. The caller owns the returned bitmap and frees it with DeleteObject.
 */
#include "win32/picture_canvas.h"

#include <algorithm>
#include <cstring>

namespace camdrop {

namespace {

// A top-down 32-bit DIB section of the box, filled with its background, opaque.
HBITMAP MakeCanvas(const PictureBox& box, DWORD** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = box.width;
  // A negative height puts the top row first, so row y starts at bits + y * width; rows of 32-bit
  // pixels have no padding.
  info.bmiHeader.biHeight = -box.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* memory = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  *bits = static_cast<DWORD*>(memory);
  // A COLORREF has red in its low byte, a DIB pixel blue: RGB(255, 128, 0), 0x000080FF, becomes
  // 0xFFFF8000.
  const DWORD fill = 0xFF000000u | (GetRValue(box.background) << 16) |
                     (GetGValue(box.background) << 8) | GetBValue(box.background);
  std::fill(*bits, *bits + static_cast<std::size_t>(box.width) * box.height, fill);
  return bitmap;
}

// An image list of 32 bits blends by the alpha bytes, which GDI's drawing leaves at 0.
void MakeOpaque(DWORD* bits, const PictureBox& box) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(box.width) * box.height; ++i) {
    bits[i] |= 0xFF000000u;
  }
}

}  // namespace

HBITMAP CanvasWithPixels(const PictureBox& box, const BYTE* pixels, int width, int height,
                         int stride) {
  // A larger picture would make left or top negative and the copy run outside the canvas.
  if (width <= 0 || height <= 0 || width > box.width || height > box.height) return nullptr;
  DWORD* bits = nullptr;
  HBITMAP bitmap = MakeCanvas(box, &bits);
  if (bitmap == nullptr) return nullptr;
  // 72 x 54 in a box of 96 x 54 gives left 12 and top 0; an odd spare pixel goes to the right or
  // the bottom.
  const int left = (box.width - width) / 2, top = (box.height - height) / 2;
  for (int y = 0; y < height; ++y) {
    std::memcpy(bits + static_cast<std::size_t>(top + y) * box.width + left,
                pixels + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(width) * 4);
  }
  MakeOpaque(bits, box);
  return bitmap;
}

HBITMAP CanvasWithIcon(const PictureBox& box, HICON icon) {
  DWORD* bits = nullptr;
  HBITMAP bitmap = MakeCanvas(box, &bits);
  if (bitmap == nullptr || icon == nullptr) return bitmap;
  int width = 32, height = 32;
  ICONINFO parts{};
  if (GetIconInfo(icon, &parts)) {
    BITMAP shape{};
    if (GetObjectA(parts.hbmColor != nullptr ? parts.hbmColor : parts.hbmMask, sizeof shape,
                   &shape)) {
      width = shape.bmWidth;
      // A monochrome icon's mask holds the AND and the XOR masks one above the other.
      height = parts.hbmColor != nullptr ? shape.bmHeight : shape.bmHeight / 2;
    }
    // GetIconInfo makes new bitmaps for the caller, who must delete them.
    if (parts.hbmColor != nullptr) DeleteObject(parts.hbmColor);
    if (parts.hbmMask != nullptr) DeleteObject(parts.hbmMask);
  }
  // An icon of 256 x 256 in a box of 96 x 54 is drawn 54 x 54, at left 21 and top 0.
  if (width > box.width || height > box.height) {
    const int side = std::min(box.width, box.height);
    width = height = side;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc != nullptr) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    DrawIconEx(dc, (box.width - width) / 2, (box.height - height) / 2, icon, width, height, 0,
               nullptr, DI_NORMAL);
    // GDI may hold drawing back in a batch; it must reach the memory before MakeOpaque changes the
    // pixels directly.
    GdiFlush();
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  MakeOpaque(bits, box);
  return bitmap;
}

HBITMAP BlankCanvas(const PictureBox& box) {
  DWORD* bits = nullptr;
  return MakeCanvas(box, &bits);
}

}  // namespace camdrop
