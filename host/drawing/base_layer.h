// The static images a gauge's chain starts with, drawn once at a frame's
// size and light and kept until either changes: most of what a frame shows,
// and what a kept frame is restored from.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "image.h"
#include "instance.h"
#include "render_options.h"

namespace host::rendering {

class BaseLayer {
 public:
  // How many of the chain's first elements a base layer holds: the
  // visible static images it starts with.
  static std::size_t held_of(std::span<const ElementState> elements);

  // Whether it holds that many elements drawn at that size with these options.
  bool holds(int width, int height, const RenderOptions& options, std::size_t elements) const {
    return image_ && width_ == width && height_ == height && options_ == options && elements_ == elements;
  }
  // Draws it anew over the options' backdrop, or transparency: `draw` draws
  // its elements.
  void redraw(int width, int height, const RenderOptions& options, std::size_t elements,
              const std::function<void(cairo_t*)>& draw);

  const Image& image() const { return *image_; }
  std::size_t elements() const { return elements_; }
  // Each row's columns from its first pixel that is not transparent to
  // after its last: restoring elsewhere clears, with nothing to read.
  const std::pair<int, int>* shown() const { return shown_.data(); }
  // Counts the base layers drawn.
  int generation() const { return generation_; }

 private:
  int width_ = 0, height_ = 0;
  RenderOptions options_;
  std::size_t elements_ = 0;
  std::unique_ptr<Image> image_;
  std::vector<std::pair<int, int>> shown_;
  int generation_ = 0;
};

// Copies all of an image's pixels into another of the same size.
void copy_pixels(const Image& from, Image& to);

}  // namespace host::rendering
