/*
 * Turns the bytes of Windows bitmaps into 0x00RRGGBB pixels, top row first, and writes 8-bit ones
 * back. Both ways work on little-endian bytes one at a time, so neither alignment nor the host's
 * byte order matters. Reading checks the header first, so that sizes and offsets taken from it
 * stay inside the data, and then hands the rows to one shared loop that differs only in how a
 * pixel is made. A bitmap file is read by stepping over its file header, and an 8-bit one then
 * goes the same way as a bare bitmap.
 */
#include "bitmap.h"

#include <cstdio>
#include <stdexcept>

namespace host {

namespace {

// The top byte is widened to unsigned before the shift, since shifting a byte of 0x80 or more by
// 24 as an int would reach the sign bit.
std::uint32_t read32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
unsigned read16(const unsigned char* p) { return p[0] | (p[1] << 8); }

void put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low half first: 0x00000436 is written as 36 04 00 00.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

constexpr std::uint32_t INFORMATION_HEADER_SIZE = 40;
constexpr std::uint32_t FILE_HEADER_SIZE = 14;
constexpr std::uint32_t PIXELS_PER_METRE_AT_72_DPI = 2835;

}  // namespace

namespace {

// Offsets count from the start of the information header, not of a file; row_size includes the
// padding.
struct DibLayout {
  int width, height;
  bool bottom_up;
  std::uint32_t colours;
  std::size_t palette_at, pixels_at, row_size;
};

// Throws unless the palette and all rows lie within size, so callers may index by the result
// without further checks.
DibLayout dib_layout(const unsigned char* data, std::size_t size) {
  if (size < INFORMATION_HEADER_SIZE) throw std::runtime_error("bitmap shorter than its header");
  const std::uint32_t header_size = read32(data);
  const auto width = static_cast<std::int32_t>(read32(data + 4));
  const auto stored_height = static_cast<std::int32_t>(read32(data + 8));
  const unsigned bits = read16(data + 14);
  const std::uint32_t compression = read32(data + 16);
  std::uint32_t colours = read32(data + 32);
  if (header_size < INFORMATION_HEADER_SIZE || header_size > size) throw std::runtime_error("bitmap header of unknown size");
  if (bits != 8) throw std::runtime_error("bitmap is not 8 bits per pixel");
  if (compression != 0) throw std::runtime_error("bitmap is compressed");
  // The range check comes before the height is negated below, which keeps the lowest 32-bit value
  // from being negated. It also bounds row_size times height to 67,108,864 bytes.
  if (width <= 0 || width > 8192 || stored_height == 0 || stored_height > 8192 || stored_height < -8192)
    throw std::runtime_error("bitmap of impossible size");
  // A count of zero in the header stands for the full palette of 256.
  if (colours == 0) colours = PALETTE_ENTRIES;
  if (colours > PALETTE_ENTRIES) throw std::runtime_error("bitmap palette larger than 256 colours");
  // A negative stored height marks rows stored top first; its magnitude is the height.
  const bool bottom_up = stored_height > 0;
  const int height = bottom_up ? stored_height : -stored_height;
  const std::size_t palette_at = header_size;
  const std::size_t pixels_at = palette_at + colours * 4u;
  // Rows are padded to a multiple of four bytes: a width of 5 takes 8 bytes, a width of 8 stays at
  // 8.
  const std::size_t row_size = (static_cast<std::size_t>(width) + 3u) & ~std::size_t{3};
  if (pixels_at + row_size * static_cast<std::size_t>(height) > size) throw std::runtime_error("bitmap data cut short");
  return {width, height, bottom_up, colours, palette_at, pixels_at, row_size};
}

// A bitmap read row by row from stored rows (the last first when
// bottom_up), each pixel made by `pixel_of` from the row and its column.
template <class PixelOf>
Bitmap read_rows(int width, int height, bool bottom_up, const unsigned char* first_row, std::size_t row_size,
                 PixelOf pixel_of) {
  Bitmap bitmap;
  bitmap.width = width;
  bitmap.height = height;
  bitmap.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // With a height of 10 stored bottom-up, output row 0 comes from stored row 9.
    const int stored_row = bottom_up ? height - 1 - y : y;
    const unsigned char* row = first_row + row_size * static_cast<std::size_t>(stored_row);
    for (int x = 0; x < width; ++x) bitmap.pixels[static_cast<std::size_t>(y) * width + x] = pixel_of(row, x);
  }
  return bitmap;
}

}  // namespace

BitmapSize dib_size(const unsigned char* data, std::size_t size) {
  const DibLayout layout = dib_layout(data, size);
  return {layout.width, layout.height};
}

Bitmap decode_dib(const unsigned char* data, std::size_t size) {
  const auto [width, height, bottom_up, colours, palette_at, pixels_at, row_size] = dib_layout(data, size);
  // Zeroed in full, because a pixel may hold any index up to 255 while the bitmap stores fewer
  // colours; an index past the stored ones reads as black.
  std::uint32_t palette[PALETTE_ENTRIES] = {};
  for (std::uint32_t i = 0; i < colours; ++i) {
    const unsigned char* entry = data + palette_at + i * 4u;
    // Entries are stored blue, green, red and a fourth byte that is left out here.
    palette[i] = (static_cast<std::uint32_t>(entry[2]) << 16) | (entry[1] << 8) | entry[0];
  }
  return read_rows(width, height, bottom_up, data + pixels_at, row_size,
                   [&](const unsigned char* row, int x) { return palette[row[x]]; });
}

Bitmap decode_bitmap_file(const unsigned char* data, std::size_t size) {
  // At least 54 bytes are needed, which lets the fixed header fields below be read without further
  // size checks.
  if (size < FILE_HEADER_SIZE + INFORMATION_HEADER_SIZE || data[0] != 'B' || data[1] != 'M')
    throw std::runtime_error("not a Windows bitmap file");
  const unsigned char* dib = data + FILE_HEADER_SIZE;
  const std::size_t dib_bytes = size - FILE_HEADER_SIZE;
  const unsigned bits = read16(dib + 14);
  if (bits == 8) return decode_dib(dib, dib_bytes);
  if (bits != 24) throw std::runtime_error("bitmap is not 8 or 24 bits per pixel");
  const std::uint32_t header_size = read32(dib);
  const auto width = static_cast<std::int32_t>(read32(dib + 4));
  const auto stored_height = static_cast<std::int32_t>(read32(dib + 8));
  if (header_size < INFORMATION_HEADER_SIZE || header_size > dib_bytes)
    throw std::runtime_error("bitmap header of unknown size");
  if (read32(dib + 16) != 0) throw std::runtime_error("bitmap is compressed");
  if (width <= 0 || width > 8192 || stored_height == 0 || stored_height > 8192 || stored_height < -8192)
    throw std::runtime_error("bitmap of impossible size");
  const bool bottom_up = stored_height > 0;
  const int height = bottom_up ? stored_height : -stored_height;
  // This offset counts from the start of the file, so it is added to data and not to dib.
  const std::size_t pixels_at = read32(data + 10);
  // Three bytes a pixel, padded to four: a width of 3 gives 9 bytes, stored as 12.
  const std::size_t row_size = (static_cast<std::size_t>(width) * 3u + 3u) & ~std::size_t{3};
  // The offset is compared with size before it is subtracted from it; otherwise the unsigned
  // difference could wrap round to a huge room for rows.
  if (pixels_at < FILE_HEADER_SIZE + header_size || pixels_at > size ||
      row_size * static_cast<std::size_t>(height) > size - pixels_at)
    throw std::runtime_error("bitmap data cut short");
  return read_rows(width, height, bottom_up, data + pixels_at, row_size, [](const unsigned char* row, int x) {
    const unsigned char* pixel = row + 3 * x;
    return (static_cast<std::uint32_t>(pixel[2]) << 16) | (pixel[1] << 8) | pixel[0];
  });
}

std::vector<std::uint8_t> encode_dib(int width, int height, std::span<const std::uint32_t, PALETTE_ENTRIES> palette,
                                     std::span<const std::uint8_t> indices) {
  // The exact count is what lets the row loop below cut full-width rows without running past the
  // end of indices.
  if (width <= 0 || height <= 0 || indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    throw std::invalid_argument("bitmap pixels do not fill its size");
  const std::uint32_t row_size = (static_cast<std::uint32_t>(width) + 3u) & ~3u;
  std::vector<std::uint8_t> out;
  put32(out, INFORMATION_HEADER_SIZE);
  put32(out, static_cast<std::uint32_t>(width));
  put32(out, static_cast<std::uint32_t>(height));  // positive: bottom-up
  put16(out, 1);                                   // planes
  put16(out, 8);                                   // bits per pixel
  put32(out, 0);                                   // uncompressed
  put32(out, row_size * static_cast<std::uint32_t>(height));
  put32(out, PIXELS_PER_METRE_AT_72_DPI);
  put32(out, PIXELS_PER_METRE_AT_72_DPI);
  put32(out, PALETTE_ENTRIES);                     // palette entries used
  put32(out, 0);
  // Blue goes first, the reverse of the order in 0x00RRGGBB, to match what decode_dib reads.
  for (const std::uint32_t rgb : palette) {
    out.push_back(static_cast<std::uint8_t>(rgb));
    out.push_back(static_cast<std::uint8_t>(rgb >> 8));
    out.push_back(static_cast<std::uint8_t>(rgb >> 16));
    out.push_back(0);
  }
  // The last row is written first, as the positive height above promises.
  for (int y = height - 1; y >= 0; --y) {
    const auto row = indices.subspan(static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                                     static_cast<std::size_t>(width));
    out.insert(out.end(), row.begin(), row.end());
    // Zero bytes fill the row up to row_size: three of them for a width of 5, none for a width of
    // 8.
    out.resize(out.size() + (row_size - static_cast<std::uint32_t>(width)), 0);
  }
  return out;
}

std::vector<std::uint8_t> bitmap_file(std::span<const std::uint8_t> dib) {
  // Only the size and colour count are looked at, with defaults when the bytes are too few to hold
  // them; nothing here validates the bitmap itself.
  const std::uint32_t header_size = dib.size() >= 4 ? read32(dib.data()) : INFORMATION_HEADER_SIZE;
  std::uint32_t colours = dib.size() >= 36 ? read32(dib.data() + 32) : 0;
  if (colours == 0) colours = PALETTE_ENTRIES;
  std::vector<std::uint8_t> out{'B', 'M'};
  put32(out, static_cast<std::uint32_t>(FILE_HEADER_SIZE + dib.size()));
  put32(out, 0);
  // For what encode_dib writes this is 14 + 40 + 256 * 4 = 1078.
  put32(out, FILE_HEADER_SIZE + header_size + colours * 4);  // pixels start after the headers and the palette
  out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

// Four digits is the least, not the most: 0x2A gives 002A.bmp and 0x12345 gives 12345.bmp.
std::string bitmap_file_name(std::uint32_t id) {
  char name[32];
  std::snprintf(name, sizeof name, "%04X.bmp", id);
  return name;
}

}  // namespace host
