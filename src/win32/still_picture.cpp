/*
 * Turns a still file into a bitmap that fits the list's picture box, by way of the Windows Imaging
 * Component. MakeStillPicture opens a stream held to the read limits, DecodeStill picks the source
 * in it, and FitIntoBox chains scaler, rotator and converter on that source. The chain is lazy:
 * its stages pull pixels from one another only when CopyPixels asks at the end, and the result
 * goes to CanvasWithPixels. A failed step on the way gives nullptr.
 */
#include "win32/still_picture.h"

#include <wrl/client.h>

#include <algorithm>
#include <vector>

namespace camdrop {

using Microsoft::WRL::ComPtr;

namespace {

// Sides up to this value also pass through the casts to int for MulDiv unchanged.
constexpr UINT kLargestSide = 1u << 15;  // larger pictures are taken for damage

// EXIF orientation (TIFF tag 274) to the turn that shows the picture upright. The flips of
// the mirrored values come before the turn.
WICBitmapTransformOptions UprightTurn(IWICBitmapFrameDecode& frame) {
  ComPtr<IWICMetadataQueryReader> reader;
  // A frame whose format has no metadata is shown as it is stored.
  if (FAILED(frame.GetMetadataQueryReader(&reader))) return WICBitmapTransformRotate0;
  PROPVARIANT value;
  PropVariantInit(&value);
  USHORT orientation = 1;
  // A value of another type than an unsigned 16-bit one is ignored, which leaves 1: no turn.
  if (SUCCEEDED(reader->GetMetadataByName(L"/app1/ifd/{ushort=274}", &value)) &&
      value.vt == VT_UI2) {
    orientation = value.uiVal;
  }
  // Outside the check above, because a value of an unwanted type may own memory too.
  PropVariantClear(&value);
  switch (orientation) {
    case 2: return WICBitmapTransformFlipHorizontal;
    case 3: return WICBitmapTransformRotate180;
    case 4: return WICBitmapTransformFlipVertical;
    case 5:
      return static_cast<WICBitmapTransformOptions>(WICBitmapTransformRotate270 |
                                                    WICBitmapTransformFlipHorizontal);
    case 6: return WICBitmapTransformRotate90;
    case 7:
      return static_cast<WICBitmapTransformOptions>(WICBitmapTransformRotate90 |
                                                    WICBitmapTransformFlipHorizontal);
    case 8: return WICBitmapTransformRotate270;
    // Covers 1, the upright picture, and numbers outside 1 to 8.
    default: return WICBitmapTransformRotate0;
  }
}

}  // namespace

HBITMAP FitIntoBox(IWICImagingFactory& factory, IWICBitmapSource& source, const PictureBox& box,
                   WICBitmapTransformOptions turn, bool fillBox) {
  UINT width = 0, height = 0;
  // A zero side is refused here because both sides serve as divisors below.
  if (FAILED(source.GetSize(&width, &height)) || width == 0 || height == 0 ||
      width > kLargestSide || height > kLargestSide) {
    return nullptr;
  }
  // Rotate90 and Rotate270 (3) have the bit of Rotate90; Rotate180 (2) has not.
  const bool quarterTurn = (turn & WICBitmapTransformRotate90) != 0;
  // From here on the two are the sides as shown: 640x480 with a quarter turn counts as 480x640.
  if (quarterTurn) std::swap(width, height);
  // The largest size of the picture's shape that fits the box.
  UINT fitWidth = static_cast<UINT>(box.width);
  // The box's full width is tried first. In a box of 160x90, a picture of 1600x1200 would get
  // 160x120, which is too high, so the height becomes 90 and the width 1600 * 90 / 1200 = 120.
  UINT fitHeight =
      static_cast<UINT>(MulDiv(static_cast<int>(height), box.width, static_cast<int>(width)));
  if (fitHeight > static_cast<UINT>(box.height)) {
    fitHeight = static_cast<UINT>(box.height);
    fitWidth =
        static_cast<UINT>(MulDiv(static_cast<int>(width), box.height, static_cast<int>(height)));
  }
  // The shape is given up here, so the canvas has no margins.
  if (fillBox) {
    fitWidth = static_cast<UINT>(box.width);
    fitHeight = static_cast<UINT>(box.height);
  }
  // A very narrow picture can round to nothing: 1x1000 in a height of 90 gives a width of 0, and a
  // bitmap needs at least one pixel a side.
  fitWidth = std::max(fitWidth, 1u);
  fitHeight = std::max(fitHeight, 1u);

  // Scaled first, so that the turn moves the small picture only.
  ComPtr<IWICBitmapScaler> scaler;
  // The scaler sees the picture before its turn, so a quarter turn swaps the target back: to end
  // up 68 wide and 90 high it scales to 90x68.
  if (FAILED(factory.CreateBitmapScaler(&scaler)) ||
      FAILED(scaler->Initialize(&source, quarterTurn ? fitHeight : fitWidth,
                                quarterTurn ? fitWidth : fitHeight,
                                WICBitmapInterpolationModeFant))) {
    return nullptr;
  }
  // Holds the last stage of the chain so far; the converter reads from it whether or not a turn
  // was added.
  ComPtr<IWICBitmapSource> upright = scaler;
  if (turn != WICBitmapTransformRotate0) {
    ComPtr<IWICBitmapFlipRotator> rotator;
    if (FAILED(factory.CreateBitmapFlipRotator(&rotator)) ||
        FAILED(rotator->Initialize(scaler.Get(), turn))) {
      return nullptr;
    }
    upright = rotator;
  }
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(factory.CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(upright.Get(), GUID_WICPixelFormat32bppBGR,
                                   WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom))) {
    return nullptr;
  }
  // Four bytes a pixel in 32bppBGR, so rows are aligned to 4 bytes without padding.
  const UINT stride = fitWidth * 4;
  std::vector<BYTE> pixels(static_cast<std::size_t>(stride) * fitHeight);
  // The null rectangle means the whole picture. Decoding happens in this call, so a damaged or cut
  // off file may fail only here.
  if (FAILED(converter->CopyPixels(nullptr, stride, static_cast<UINT>(pixels.size()),
                                   pixels.data()))) {
    return nullptr;
  }
  return CanvasWithPixels(box, pixels.data(), static_cast<int>(fitWidth),
                          static_cast<int>(fitHeight), static_cast<int>(stride));
}

namespace {

// The decoder and frame are local, so their hold on the stream ends before the caller closes it.
HBITMAP DecodeStill(IWICImagingFactory& factory, IStream& stream, const PictureBox& box) {
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  if (FAILED(factory.CreateDecoderFromStream(&stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                             &decoder)) ||
      FAILED(decoder->GetFrame(0, &frame))) {
    return nullptr;
  }
  // A camera's embedded thumbnail is small and already decoded in the file's first bytes.
  ComPtr<IWICBitmapSource> picture;
  ComPtr<IWICBitmapSource> thumbnail;
  if (SUCCEEDED(frame->GetThumbnail(&thumbnail)) && thumbnail) {
    picture = thumbnail;
  } else {
    picture = frame;
  }
  // The orientation is read from the frame even when the thumbnail is shown: the thumbnail source
  // carries no metadata reader of its own.
  return FitIntoBox(factory, *picture.Get(), box, UprightTurn(*frame.Get()));
}

}  // namespace

HBITMAP MakeStillPicture(IWICImagingFactory& factory, const std::wstring& path,
                         const PictureBox& box, const ReadLimits& limits) {
  IStream* stream = OpenLimitedStream(path, limits);
  if (stream == nullptr) return nullptr;
  HBITMAP picture = DecodeStill(factory, *stream, box);
  // Reached after a failed decode as well, so the stream is closed and its reference given back on
  // both outcomes.
  CloseLimitedStream(stream);
  stream->Release();
  return picture;
}

}  // namespace camdrop
