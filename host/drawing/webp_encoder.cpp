#include "webp_encoder.h"

#include <webp/encode.h>

#include <algorithm>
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

// A WebP picture of the pixels of a box of the image, their colour whole;
// the caller frees it.
WebPPicture picture_of(const Image& image, const PixelBox& box) {
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) throw HostError("the WebP library is of another version");
  picture.use_argb = 1;
  picture.width = box.width;
  picture.height = box.height;
  if (!WebPPictureAlloc(&picture)) throw HostError("out of memory for a WebP picture");
  cairo_surface_t* surface = image.surface();
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < picture.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + (box.y + y) * stride) + box.x;
    std::uint32_t* out = picture.argb + y * picture.argb_stride;
    // An opaque row's colours are whole already, as the panel's frames are.
    if (opaque(row, picture.width))
      std::memcpy(out, row, static_cast<std::size_t>(picture.width) * 4);
    else
      for (int x = 0; x < picture.width; ++x) out[x] = unpremultiplied(row[x]);
  }
  return picture;
}

const std::uint32_t* pixel_row(const Image& image, int y) {
  const unsigned char* data = cairo_image_surface_get_data(image.surface());
  return reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(image.surface()));
}

}  // namespace

PixelBox changed_box(const Image& before, const Image& after) {
  if (before.width() != after.width() || before.height() != after.height())
    throw HostError("changed_box: images of different sizes");
  cairo_surface_flush(before.surface());
  cairo_surface_flush(after.surface());
  const int width = after.width(), height = after.height();
  const auto row_bytes = static_cast<std::size_t>(width) * 4;
  const auto row_changed = [&](int y) {
    return std::memcmp(pixel_row(before, y), pixel_row(after, y), row_bytes) != 0;
  };
  int top = 0;
  while (top < height && !row_changed(top)) ++top;
  if (top == height) return {};
  int bottom = height;
  while (!row_changed(bottom - 1)) --bottom;
  // The columns: each row narrows what is left to look at on either side.
  int left = width, right = 0;
  for (int y = top; y < bottom; ++y) {
    const std::uint32_t* was = pixel_row(before, y);
    const std::uint32_t* now = pixel_row(after, y);
    int x = 0;
    while (x < left && was[x] == now[x]) ++x;
    if (x == width) continue;
    left = std::min(left, x);
    int end = width;
    while (end > right && was[end - 1] == now[end - 1]) --end;
    right = std::max(right, end);
  }
  return {left, top, right - left, bottom - top};
}

std::string webp_picture(const Image& image) { return webp_picture(image, {0, 0, image.width(), image.height()}); }

std::string webp_picture(const Image& image, const PixelBox& box) {
  if (box.empty() || box.x < 0 || box.y < 0 || box.x + box.width > image.width() || box.y + box.height > image.height())
    throw HostError("WebP: a box outside the gauge's picture");
  const WebPConfig config = lossless_config(0, 0);
  WebPPicture picture = picture_of(image, box);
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
