/*
 * Turns a raw bitmap block into 32-bit pixels, checking every header field before it is used. The
 * palette and then the rows are found by offsets from the stated header size, and their sum is
 * held against the block's size, so the copying loop needs no checks.
 */
#include "bitmap.h"

#include <stdexcept>

namespace host {

namespace {
std::uint32_t read32(const unsigned char* p) {
  // The top byte is widened before its shift, since a set high bit would not fit an int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
unsigned read16(const unsigned char* p) { return p[0] | (p[1] << 8); }
}  // namespace

Bitmap decode_dib(const unsigned char* data, std::size_t size) {
  if (size < 40) throw std::runtime_error("bitmap shorter than its header");
  const std::uint32_t header_size = read32(data);
  const auto width = static_cast<std::int32_t>(read32(data + 4));
  const auto stored_height = static_cast<std::int32_t>(read32(data + 8));
  const unsigned bits = read16(data + 14);
  const std::uint32_t compression = read32(data + 16);
  std::uint32_t colours = read32(data + 32);
  if (header_size < 40 || header_size > size) throw std::runtime_error("bitmap header of unknown size");
  if (bits != 8) throw std::runtime_error("bitmap is not 8 bits per pixel");
  if (compression != 0) throw std::runtime_error("bitmap is compressed");
  // Bounding the height first keeps its negation below from overflowing.
  if (width <= 0 || width > 8192 || stored_height == 0 || stored_height > 8192 || stored_height < -8192)
    throw std::runtime_error("bitmap of impossible size");
  // Zero means the full palette of 256.
  if (colours == 0) colours = 256;
  if (colours > 256) throw std::runtime_error("bitmap palette larger than 256 colours");
  const bool bottom_up = stored_height > 0;
  const int height = bottom_up ? stored_height : -stored_height;
  const std::size_t palette_at = header_size;
  const std::size_t pixels_at = palette_at + colours * 4u;
  // Rows are padded to four bytes: a width of 5 takes 8, a width of 8 stays 8.
  const std::size_t row_size = (static_cast<std::size_t>(width) + 3u) & ~std::size_t{3};
  if (pixels_at + row_size * static_cast<std::size_t>(height) > size) throw std::runtime_error("bitmap data cut short");

  // Pixels whose index lies past a short palette come out black.
  std::uint32_t palette[256] = {};
  for (std::uint32_t i = 0; i < colours; ++i) {
    const unsigned char* entry = data + palette_at + i * 4u;
    palette[i] = (static_cast<std::uint32_t>(entry[2]) << 16) | (entry[1] << 8) | entry[0];
  }
  Bitmap bitmap;
  bitmap.width = width;
  bitmap.height = height;
  bitmap.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // A positive height stores the bottom row first, so of 10 rows, output row 0 is stored row 9.
    const int stored_row = bottom_up ? height - 1 - y : y;
    const unsigned char* row = data + pixels_at + row_size * static_cast<std::size_t>(stored_row);
    for (int x = 0; x < width; ++x) bitmap.pixels[static_cast<std::size_t>(y) * width + x] = palette[row[x]];
  }
  return bitmap;
}

}  // namespace host
