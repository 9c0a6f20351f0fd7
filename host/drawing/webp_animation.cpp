#include "webp_animation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cmath>
#include <cstring>

#include "host_error.h"

namespace host {

WebpAnimation::WebpAnimation(int width, int height, int frames_per_second)
    : width_(width), height_(height), frames_per_second_(frames_per_second) {
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) throw HostError("the WebP library is of another version");
  // Every frame a key frame would make the file many times larger: a panel
  // changes little from one frame to the next.
  options.kmin = 1000;
  options.kmax = 1001;
  encoder_ = WebPAnimEncoderNew(width, height, &options);
  if (!encoder_) throw HostError("cannot start a WebP animation");
}

// Each frame starts at its own moment rounded to the millisecond, so that
// the animation keeps the panel's rate however it divides a second.
long WebpAnimation::timestamp(int frame) const { return std::lround(frame * 1000.0 / frames_per_second_); }

WebpAnimation::~WebpAnimation() { WebPAnimEncoderDelete(encoder_); }

void WebpAnimation::add(const Image& frame) {
  if (frame.width() != width_ || frame.height() != height_) throw HostError("a WebP frame of another size");
  WebPConfig config;
  if (!WebPConfigInit(&config)) throw HostError("the WebP library is of another version");
  config.lossless = 1;
  config.method = 2;
  config.quality = 50;
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) throw HostError("the WebP library is of another version");
  picture.use_argb = 1;
  picture.width = width_;
  picture.height = height_;
  if (!WebPPictureAlloc(&picture)) throw HostError("out of memory for a WebP frame");
  // cairo's pixels are premultiplied; the panel picture is opaque, so they
  // are the colours themselves.
  cairo_surface_flush(frame.surface());
  const unsigned char* data = cairo_image_surface_get_data(frame.surface());
  const int stride = cairo_image_surface_get_stride(frame.surface());
  for (int y = 0; y < height_; ++y)
    std::memcpy(picture.argb + y * picture.argb_stride, data + y * stride, static_cast<std::size_t>(width_) * 4);
  const bool added = WebPAnimEncoderAdd(encoder_, &picture, static_cast<int>(timestamp(frames_)), &config);
  WebPPictureFree(&picture);
  if (!added) throw HostError(std::string("WebP: ") + WebPAnimEncoderGetError(encoder_));
  ++frames_;
}

std::vector<std::uint8_t> WebpAnimation::finish() {
  if (!WebPAnimEncoderAdd(encoder_, nullptr, static_cast<int>(timestamp(frames_)), nullptr))
    throw HostError(std::string("WebP: ") + WebPAnimEncoderGetError(encoder_));
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAssemble(encoder_, &data)) throw HostError(std::string("WebP: ") + WebPAnimEncoderGetError(encoder_));
  std::vector<std::uint8_t> bytes(data.bytes, data.bytes + data.size);
  WebPDataClear(&data);
  return bytes;
}

}  // namespace host
