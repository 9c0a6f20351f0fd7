#include "webp_encoder.h"

#include <webp/encode.h>

#include <cstring>

#include "host_error.h"
#include "premultiplied.h"

namespace host {

namespace {

WebPConfig lossless_config(int method, float quality) {
  WebPConfig config;
  if (!WebPConfigInit(&config)) throw HostError("the WebP library is of another version");
  config.lossless = 1;
  config.method = method;
  config.quality = quality;
  return config;
}

// Whether every pixel of the row is opaque: four lanes of AND, which the
// compiler keeps in vector registers, so a whole panel's frame is checked
// at about the speed of copying it.
bool opaque(const std::uint32_t* row, int width) {
  std::uint32_t lanes[4] = {~0u, ~0u, ~0u, ~0u};
  int x = 0;
  for (; x + 4 <= width; x += 4)
    for (int lane = 0; lane < 4; ++lane) lanes[lane] &= row[x + lane];
  for (; x < width; ++x) lanes[0] &= row[x];
  return (lanes[0] & lanes[1] & lanes[2] & lanes[3]) >> 24 == 0xFF;
}

// A WebP picture of the image's pixels, their colour whole; the caller frees it.
WebPPicture picture_of(const Image& image) {
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) throw HostError("the WebP library is of another version");
  picture.use_argb = 1;
  picture.width = image.width();
  picture.height = image.height();
  if (!WebPPictureAlloc(&picture)) throw HostError("out of memory for a WebP picture");
  cairo_surface_t* surface = image.surface();
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < picture.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    std::uint32_t* out = picture.argb + y * picture.argb_stride;
    // An opaque row's colours are whole already, as the panel's frames are.
    if (opaque(row, picture.width))
      std::memcpy(out, row, static_cast<std::size_t>(picture.width) * 4);
    else
      for (int x = 0; x < picture.width; ++x) out[x] = unpremultiplied(row[x]);
  }
  return picture;
}

}  // namespace

std::string webp_picture(const Image& image) {
  const WebPConfig config = lossless_config(0, 0);
  WebPPicture picture = picture_of(image);
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  const bool encoded = WebPEncode(&config, &picture);
  WebPPictureFree(&picture);
  std::string bytes(reinterpret_cast<const char*>(writer.mem), writer.size);
  WebPMemoryWriterClear(&writer);
  if (!encoded) throw HostError("WebP: cannot encode a gauge's picture");
  return bytes;
}

}  // namespace host
