// The bitmap format modules carry: 8-bit, 256-colour, uncompressed
// device-independent bitmaps. One reader and one writer, shared by the host,
// the art tool that draws the bitmaps and `gauge-host bitmaps`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace host {

// A bitmap read into colours the renderer can use.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first

  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads an 8-bit, 256-colour, uncompressed bitmap (information header,
// palette, rows). Throws std::runtime_error saying what is wrong.
Bitmap decode_dib(const unsigned char* data, std::size_t size);

// Reads a Windows bitmap file: its file header, then an 8-bit bitmap as
// decode_dib reads it, or an uncompressed 24-bit one, as a panel's window
// backgrounds are. Throws std::runtime_error saying what is wrong.
Bitmap decode_bitmap_file(const unsigned char* data, std::size_t size);

struct BitmapSize {
  int width = 0;
  int height = 0;
};

// The size of a bitmap that decode_dib reads, from its header alone: what is
// wrong with it is found without reading its pixels, thrown alike.
BitmapSize dib_size(const unsigned char* data, std::size_t size);

inline constexpr std::size_t PALETTE_ENTRIES = 256;

// Writes the bitmap as a Windows bitmap resource holds it: a 40-byte
// information header, the 256 palette entries (0x00RRGGBB), the rows
// bottom-up, each padded to four bytes. `indices` holds width × height
// palette indices, top row first.
std::vector<std::uint8_t> encode_dib(int width, int height, std::span<const std::uint32_t, PALETTE_ENTRIES> palette,
                                     std::span<const std::uint8_t> indices);

// The resource's bytes with the file header in front, as a .bmp file holds them.
std::vector<std::uint8_t> bitmap_file(std::span<const std::uint8_t> dib);

// The file name a bitmap resource is written under: its identifier in four
// hexadecimal digits, as in 1300.bmp.
std::string bitmap_file_name(std::uint32_t id);

}  // namespace host
