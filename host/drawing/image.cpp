/*
 * Holds a cairo surface, one reference to each Image, and carries its pixels to and from PNG.
 * Cairo keeps colours multiplied by alpha while PNG holds them straight, so single pixel reads and
 * the encoder both undo that on the way out. Writing runs from a check for opacity, which picks
 * RGB or RGBA, through a row-by-row encoder into memory, and only then to the output file. Code
 * that reads the pixel memory directly relies on the surface having been flushed first.
 */
#include "image.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "host_error.h"
#include "output_file.h"
#include "premultiplied.h"

namespace host {

Image::Image(int width, int height) : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
  // Cairo reports failure by a surface in an error state, not by null. The destructor does not run
  // for a constructor that throws, so the surface is let go here.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    throw HostError("cannot make an image of " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
  }
}

// Takes over the caller's reference without adding one: the caller must not destroy the surface
// afterwards.
Image::Image(cairo_surface_t* adopted) : surface_(adopted) {}

// The pixels hold whatever malloc left, so each must be written before it is read. A width of 100
// gives a stride of 400 bytes, and 50 rows take 20000.
Image Image::uncleared(int width, int height) {
  // Cairo gives -1 for a width it cannot take; held to 0 below, it leads to no allocation and so
  // to the ordinary constructor, which clears the image or throws.
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  const std::size_t bytes = static_cast<std::size_t>(std::max(stride, 0)) * static_cast<std::size_t>(std::max(height, 0));
  void* pixels = bytes > 0 ? std::malloc(bytes) : nullptr;
  cairo_surface_t* surface = pixels ? cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels),
                                                                          CAIRO_FORMAT_ARGB32, width, height, stride)
                                    : nullptr;
  // The surface frees its pixels when it goes.
  static const cairo_user_data_key_t PIXELS{};
  // The surface owns the pixels only once the last call here succeeds. Until then they are freed
  // by hand, after the surface that points at them is gone; free takes null as well.
  if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface, &PIXELS, pixels, std::free) != CAIRO_STATUS_SUCCESS) {
    if (surface) cairo_surface_destroy(surface);
    std::free(pixels);
    return Image(width, height);
  }
  return Image(surface);
}

// The source is left null, so its destructor does not drop the same reference again.
Image::Image(Image&& other) noexcept : surface_(other.surface_) { other.surface_ = nullptr; }

Image& Image::operator=(Image&& other) noexcept {
  // The surface held before passes to `other` and is released when that goes.
  std::swap(surface_, other.surface_);
  return *this;
}

Image::~Image() {
  if (surface_) cairo_surface_destroy(surface_);
}

int Image::width() const { return cairo_image_surface_get_width(surface_); }
int Image::height() const { return cairo_image_surface_get_height(surface_); }

// x and y must lie within the image. Cairo stores a pixel as one 32-bit number with alpha in the
// top byte: an opaque 0xff102030 comes back as red 0x10, green 0x20, blue 0x30, alpha 0xff.
Rgba Image::pixel(int x, int y) const {
  cairo_surface_flush(surface_);
  const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  std::uint32_t argb;
  std::memcpy(&argb, row + 4 * x, sizeof argb);
  argb = unpremultiplied(argb);
  return {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb),
          static_cast<std::uint8_t>(argb >> 24)};
}

Image Image::read_png(const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    throw HostError("cannot read the PNG image " + path);
  }
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    // Opaque files come in as RGB24: carry them over so that every pixel reads the same way.
    Image image(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
    // The new image starts transparent and an RGB24 source counts as fully opaque, so painting it
    // over keeps its colours and sets alpha to 255.
    cairo_t* cr = cairo_create(image.surface());
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return image;
  }
  return Image(surface);
}

namespace {

// Row y as a PNG file holds it: straight (not premultiplied) RGBA, or RGB.
void straight_row(cairo_surface_t* surface, int y, bool rgb, unsigned char* out) {
  // `out` needs room for three or four bytes a pixel, matching `rgb`; the row has no padding,
  // unlike the surface's stride.
  const int width = cairo_image_surface_get_width(surface);
  const unsigned char* row =
      cairo_image_surface_get_data(surface) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface);
  for (int x = 0; x < width; ++x) {
    std::uint32_t argb;
    std::memcpy(&argb, row + 4 * x, sizeof argb);
    argb = unpremultiplied(argb);
    out[0] = static_cast<unsigned char>(argb >> 16), out[1] = static_cast<unsigned char>(argb >> 8);
    out[2] = static_cast<unsigned char>(argb);
    if (!rgb) out[3] = static_cast<unsigned char>(argb >> 24);
    out += rgb ? 3 : 4;
  }
}

// libpng calls this many times for one file; its io pointer is the vector given to
// png_set_write_fn.
void append_png_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

// Given null instead, libpng would use its own flush, which takes the io pointer for a FILE.
void flush_nothing(png_structp) {}

// Alpha is not changed by premultiplying, so the stored pixels are tested as they are, up to the
// first that is not opaque.
bool opaque(cairo_surface_t* surface) {
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t argb;
      std::memcpy(&argb, data + static_cast<std::ptrdiff_t>(y) * stride + 4 * x, sizeof argb);
      if (argb >> 24 != 0xff) return false;
    }
  return true;
}

// zlib's level 3 with the Paeth filter on every row: about the size of the
// default level's file with its choice among all five filters per row, in
// about a quarter of the time.
// libpng reports errors by a long jump: nothing here needs undoing but
// libpng's own records.
// The rows are made one at a time: the picture is not copied whole.
bool encode_png(std::vector<std::uint8_t>* bytes, cairo_surface_t* surface, bool rgb) {
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  // Made before setjmp, so it is still alive after a jump back and is freed by the return.
  std::vector<unsigned char> row((rgb ? 3 : 4) * static_cast<std::size_t>(width));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 at first; a later libpng error comes back here with another value. `bytes` may
  // then hold part of a file, which the caller drops by throwing.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, bytes, append_png_bytes, flush_nothing);
  png_set_compression_level(png, 3);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    straight_row(surface, y, rgb, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// An opaque image is written as RGB, a quarter fewer bytes to compress.
std::vector<std::uint8_t> Image::png_bytes() const {
  cairo_surface_flush(surface_);
  std::vector<std::uint8_t> bytes;
  if (!encode_png(&bytes, surface_, opaque(surface_))) throw HostError("cannot encode the PNG image");
  return bytes;
}

// The file is encoded whole before the path is handed on, so a failed encoding throws before any
// writing starts.
void Image::write_png(const std::string& path) const { write_output_file(path, png_bytes()); }

}  // namespace host
