// The picture decoded by FFmpeg's libavcodec and scaled by its libswscale (Linux; Windows
// shows the shell's pictures of videos).
#include "picture/video_picture.h"
#include "picture/picture_stop.h"

#include <cstring>
#include <memory>
#include <new>

#include "picture/intra_picture_file.h"
#include "picture/picture_size.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace camdrop {

namespace {

// Enough to silence every message of a decoder: its levels are raised by this, past the
// lowest one that is shown.
constexpr int kQuietLogOffset = 64;

struct CodecContextFree {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFree {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ScalerFree {
  void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;

using Stop = PictureStop;

// One decoder for one picture: no threads of its own, no messages, and an error in the
// picture is an error (not a picture with its damage hidden).
CodecContext OpenDecoder(const IntraPicture& picture) {
  const AVCodec* codec =
      avcodec_find_decoder(picture.mpeg1 ? AV_CODEC_ID_MPEG1VIDEO : AV_CODEC_ID_MPEG2VIDEO);
  if (codec == nullptr) return nullptr;
  CodecContext context(avcodec_alloc_context3(codec));
  if (!context) return nullptr;
  context->thread_count = 1;
  context->err_recognition = AV_EF_EXPLODE;
  context->max_pixels = std::int64_t{kMostPictureSide} * kMostPictureSide;
  context->log_level_offset = kQuietLogOffset;
  if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
  return context;
}

// The picture's frame: the stream as one packet, then the end of the input.
Frame Decode(const IntraPicture& picture, const Stop& stop) {
  CodecContext context = OpenDecoder(picture);
  std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
  Frame frame(av_frame_alloc());
  if (!context || !packet || !frame || picture.stream.empty()) return nullptr;
  const auto size = static_cast<int>(picture.stream.size());
  if (av_new_packet(packet.get(), size) < 0) return nullptr;
  std::memcpy(packet->data, picture.stream.data(), picture.stream.size());
  if (avcodec_send_packet(context.get(), packet.get()) < 0 || stop()) return nullptr;
  if (avcodec_send_packet(context.get(), nullptr) < 0) return nullptr;
  while (!stop()) {
    const int status = avcodec_receive_frame(context.get(), frame.get());
    if (status < 0) return nullptr;  // the end without a frame, or an error
    const bool whole =
        frame->decode_error_flags == 0 && (frame->flags & AV_FRAME_FLAG_CORRUPT) == 0;
    if (whole && frame->width > 0 && frame->height > 0 && frame->pict_type == AV_PICTURE_TYPE_I) {
      return frame;
    }
    if (!whole) return nullptr;
    av_frame_unref(frame.get());
  }
  return nullptr;
}

// The frame scaled to `size` in RGB; nothing when it can't be.
std::optional<Picture> Scale(const AVFrame& frame, PictureSize size) {
  std::unique_ptr<SwsContext, ScalerFree> scaler(sws_getContext(
      frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), size.width, size.height,
      AV_PIX_FMT_RGB24, SWS_AREA, nullptr, nullptr, nullptr));
  if (!scaler) return std::nullopt;
  // Scaled into rows of the alignment that the scaler's fast paths write whole, then
  // taken into rows without padding.
  std::uint8_t* planes[4] = {};
  int strides[4] = {};
  if (av_image_alloc(planes, strides, size.width, size.height, AV_PIX_FMT_RGB24, 64) < 0) {
    return std::nullopt;
  }
  std::unique_ptr<std::uint8_t, decltype(&av_free)> image(planes[0], &av_free);
  const int rows =
      sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides);
  if (rows != size.height) return std::nullopt;
  Picture picture;
  picture.width = size.width;
  picture.height = size.height;
  const auto rowBytes = static_cast<std::size_t>(size.width) * 3;
  picture.rgb.resize(rowBytes * static_cast<std::size_t>(size.height));
  for (int y = 0; y < size.height; ++y) {
    std::memcpy(picture.rgb.data() + rowBytes * static_cast<std::size_t>(y),
                planes[0] + static_cast<std::ptrdiff_t>(strides[0]) * y, rowBytes);
  }
  return picture;
}

}  // namespace

std::optional<Picture> VideoPicture(const std::string& path, bool asWidescreen, int maxWidth,
                                    int maxHeight, const std::atomic<int>* cancel,
                                    std::chrono::steady_clock::time_point deadline) {
  if (maxWidth <= 0 || maxHeight <= 0 || maxWidth > kMostPictureSide ||
      maxHeight > kMostPictureSide) {
    return std::nullopt;
  }
  const Stop stop{cancel, deadline};
  try {
    const std::optional<IntraPicture> found =
        ReadIntraPicture(path, kPictureReadLimit, cancel, deadline);
    if (!found || stop()) return std::nullopt;
    const Frame frame = Decode(*found, stop);
    if (!frame || stop()) return std::nullopt;
    std::optional<Picture> picture =
        Scale(*frame, FitPicture(PictureAspect(*found, asWidescreen), maxWidth, maxHeight));
    if (stop()) return std::nullopt;
    return picture;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace camdrop
