/*
 * Draws the images a chain starts with into one image, then scans it for the columns each row
 * shows. A redraw records its size, options and element count, which holds() compares later, and
 * lays the caller's drawing over the backdrop's pixels. image() dereferences the pointer, so it
 * needs a redraw that succeeded first.
 */
#include "base_layer.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "host_error.h"

namespace host::rendering {

std::size_t BaseLayer::held_of(std::span<const ElementState> elements) {
  std::size_t count = 0;
  // Stops at the first element that fails, so static, hidden static, static gives 1.
  while (count < elements.size() && elements[count].element->element_type == ELEMENT_TYPE_STATIC_IMAGE &&
         elements[count].visible)
    ++count;
  return count;
}

void BaseLayer::redraw(int width, int height, const RenderOptions& options, std::size_t elements,
                       const std::function<void(cairo_t*)>& draw) {
  ++generation_;
  image_ = std::make_unique<Image>(width, height);
  width_ = width, height_ = height, options_ = options, elements_ = elements;
  if (options.backdrop) {
    if (options.backdrop->width() != width || options.backdrop->height() != height)
      throw HostError("a backdrop of " + std::to_string(options.backdrop->width()) + "x" +
                      std::to_string(options.backdrop->height()) + " pixels under a frame of " + std::to_string(width) +
                      "x" + std::to_string(height));
    copy_pixels(*options.backdrop, *image_);
  }
  cairo_t* cr = cairo_create(image_->surface());
  try {
    draw(cr);
  } catch (...) {
    cairo_destroy(cr);
    // Without an image holds() answers false, though the size and options recorded above would
    // match.
    image_.reset();
    throw;
  }
  // Cairo keeps a drawing error in the context instead of throwing, so it is read before the
  // context goes.
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status != CAIRO_STATUS_SUCCESS) {
    image_.reset();
    throw HostError(std::string("drawing failed: ") + cairo_status_to_string(status));
  }
  cairo_surface_flush(image_->surface());
  const unsigned char* data = cairo_image_surface_get_data(image_->surface());
  const int stride = cairo_image_surface_get_stride(image_->surface());
  shown_.assign(static_cast<std::size_t>(height), {0, 0});
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    // The end is exclusive: pixels at columns 2 to 5 give {2, 6}, and a blank row keeps {0, 0}.
    int first = 0, last = width;
    while (first < width && row[first] == 0) ++first;
    while (last > first && row[last - 1] == 0) --last;
    if (first < last) shown_[static_cast<std::size_t>(y)] = {first, last};
  }
}

void copy_pixels(const Image& from, Image& to) {
  cairo_surface_flush(from.surface());
  cairo_surface_flush(to.surface());
  // One copy takes in whole rows with their padding, so both strides must be equal.
  std::memcpy(cairo_image_surface_get_data(to.surface()), cairo_image_surface_get_data(from.surface()),
              static_cast<std::size_t>(cairo_image_surface_get_stride(from.surface())) * from.height());
  cairo_surface_mark_dirty(to.surface());
}

}  // namespace host::rendering
