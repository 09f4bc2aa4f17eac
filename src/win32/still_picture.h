// Pictures through the Windows Imaging Component: a still's, and any bitmap fitted to the
// list's picture box.
#pragma once

#include <windows.h>
#include <wincodec.h>

#include <string>

#include "win32/limited_stream.h"
#include "win32/picture_canvas.h"

namespace camdrop {

// The still at `path` fitted to `box`, upright by its EXIF orientation, from the first
// frame's embedded thumbnail when it has one; nullptr when it can't be decoded within
// `limits` (damaged, cut off, empty, too slow).
HBITMAP MakeStillPicture(IWICImagingFactory& factory, const std::wstring& path,
                         const PictureBox& box, const ReadLimits& limits);

// `source` turned by `turn` and scaled to fit `box` with its shape kept, in the middle of a
// canvas; with `fillBox`, stretched to the whole box (a video shown at the box's 16:9).
// nullptr when it can't be made.
HBITMAP FitIntoBox(IWICImagingFactory& factory, IWICBitmapSource& source, const PictureBox& box,
                   WICBitmapTransformOptions turn = WICBitmapTransformRotate0,
                   bool fillBox = false);

}  // namespace camdrop
