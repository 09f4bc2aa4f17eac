// The bitmaps of the file list's pictures: each the size of the list's image list, its
// background the list's, with a picture or an icon in its middle.
#pragma once

#include <windows.h>

namespace camdrop {

struct PictureBox {
  int width = 0;
  int height = 0;
  COLORREF background = RGB(255, 255, 255);
};

// `pixels`: `width` x `height` (at most the box's), 32 bits a pixel, blue first, rows top
// down and `stride` bytes apart. nullptr when the bitmap can't be made.
HBITMAP CanvasWithPixels(const PictureBox& box, const BYTE* pixels, int width, int height,
                         int stride);

// The icon at its own size (shrunk to fit when larger than the box).
HBITMAP CanvasWithIcon(const PictureBox& box, HICON icon);

// The background alone: the picture of a row whose own is not made yet.
HBITMAP BlankCanvas(const PictureBox& box);

}  // namespace camdrop
