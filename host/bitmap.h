// Bitmaps as a module carries them: 8-bit palettized device-independent
// bitmaps, read into colours the renderer can use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first

  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads an 8-bit, 256-colour, uncompressed bitmap (information header,
// palette, rows). Throws std::runtime_error saying what is wrong.
Bitmap decode_dib(const unsigned char* data, std::size_t size);

}  // namespace host
