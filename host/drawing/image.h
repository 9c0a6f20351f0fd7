// A drawn image and its PNG files.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct Rgba {
  std::uint8_t r, g, b, a;
};

// A rectangle of an image's pixels.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// A drawn image, cairo's premultiplied ARGB underneath.
class Image {
 public:
  Image(int width, int height);
  explicit Image(cairo_surface_t* adopted);
  // An image whose pixels are left as the allocator gives them, for one that
  // is written over whole before it is read: clearing it would be wasted.
  static Image uncleared(int width, int height);
  Image(Image&&) noexcept;
  Image& operator=(Image&&) noexcept;
  ~Image();

  int width() const;
  int height() const;
  // The pixel with its colour undone from the alpha.
  Rgba pixel(int x, int y) const;
  cairo_surface_t* surface() const { return surface_; }

  // Reads a PNG file; throws HostError naming the file.
  static Image read_png(const std::string& path);
  // The image as the bytes of a PNG file; throws HostError when it cannot be encoded.
  std::vector<std::uint8_t> png_bytes() const;

  // Writes a PNG file, only when whole (see write_output_file); throws
  // HostError naming the file.
  void write_png(const std::string& path) const;

 private:
  cairo_surface_t* surface_ = nullptr;
};

}  // namespace host
