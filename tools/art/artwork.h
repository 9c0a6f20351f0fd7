// The artwork of one gauge module: every bitmap it carries, drawn with cairo
// from the gauge's own description and reduced to the module's bitmap format.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Pure black is transparent in every bitmap; near-black (1, 1, 1) is a
// sprite's window, where the moving texture is seen.
inline constexpr Rgb TRANSPARENT{0, 0, 0};
inline constexpr Rgb WINDOW{1, 1, 1};

struct BitmapOptions {
  bool has_window = false;       // (1, 1, 1) pixels are meant: keep them
  std::vector<Rgb> exact_colours = {};  // colours that must survive the palette exactly
};

using DrawFunction = std::function<void(cairo_t*)>;

struct DrawnBitmap {
  unsigned id;
  int width;
  int height;
  BitmapOptions options;
  DrawFunction draw;
};

class Artwork {
 public:
  // Declares bitmap `id` of width × height pixels. `draw` paints it on a
  // transparent surface; whatever it leaves transparent becomes pure black.
  void bitmap(unsigned id, int width, int height, DrawFunction draw, BitmapOptions options = {});

  const std::vector<DrawnBitmap>& bitmaps() const { return bitmaps_; }

 private:
  std::vector<DrawnBitmap> bitmaps_;
};

// An 8-bit palettized image: 256 palette entries and one index per pixel,
// top row first.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> palette;           // exactly 256 entries
  std::vector<std::uint8_t> pixels;   // width × height
};

// Draws one bitmap into 8-bit ARGB (cairo's premultiplied format, top row first).
std::vector<std::uint32_t> render_argb(const DrawnBitmap& bitmap);

// Reduces drawn pixels to 256 colours: transparent pixels become pure black,
// no other pixel falls on pure black, (1, 1, 1) stays only where the bitmap
// has a window, and the exact colours survive exactly.
IndexedImage reduce_to_palette(const std::vector<std::uint32_t>& argb, int width, int height,
                               const BitmapOptions& options);

// The device-independent bitmap as a Windows bitmap resource holds it:
// information header, palette, rows bottom-up, each padded to four bytes.
std::vector<std::uint8_t> device_independent_bitmap(const IndexedImage& image);

// The same with the file header in front, as a .bmp file holds it.
std::vector<std::uint8_t> bitmap_file(const std::vector<std::uint8_t>& dib);

}  // namespace art

// Each gauge's art description defines this.
void draw_gauge_art(art::Artwork& art);
