#include "image.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "host_error.h"

namespace host {

Image::Image(int width, int height) : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    throw HostError("cannot make an image of " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
  }
}

Image::Image(cairo_surface_t* adopted) : surface_(adopted) {}

Image::Image(Image&& other) noexcept : surface_(other.surface_) { other.surface_ = nullptr; }

Image& Image::operator=(Image&& other) noexcept {
  std::swap(surface_, other.surface_);
  return *this;
}

Image::~Image() {
  if (surface_) cairo_surface_destroy(surface_);
}

int Image::width() const { return cairo_image_surface_get_width(surface_); }
int Image::height() const { return cairo_image_surface_get_height(surface_); }

Rgba Image::pixel(int x, int y) const {
  cairo_surface_flush(surface_);
  const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  std::uint32_t argb;
  std::memcpy(&argb, row + 4 * x, sizeof argb);
  const unsigned a = argb >> 24;
  auto undo = [a](unsigned premultiplied) {
    return static_cast<std::uint8_t>(a == 0 ? 0 : std::min(255u, (premultiplied * 255 + a / 2) / a));
  };
  return {undo((argb >> 16) & 0xFF), undo((argb >> 8) & 0xFF), undo(argb & 0xFF), static_cast<std::uint8_t>(a)};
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

cairo_status_t write_to_file(void* closure, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                                   : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

void Image::write_png(const std::string& path) const {
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) throw HostError("cannot write " + path + ": " + std::strerror(errno));
  // A temporary file is private; the finished image is as readable as any new file.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    const int error = errno;
    close(fd);
    std::remove(temporary.c_str());
    throw HostError("cannot write " + path + ": " + std::strerror(error));
  }
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface_, write_to_file, file);
  const int error = errno;
  const bool closed = std::fclose(file) == 0;
  if (status != CAIRO_STATUS_SUCCESS || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int reason = status != CAIRO_STATUS_SUCCESS || !closed ? error : errno;
    std::remove(temporary.c_str());
    throw HostError("cannot write " + path + ": " + std::strerror(reason));
  }
}

}  // namespace host
