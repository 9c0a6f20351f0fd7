// A lossless WebP file of a drawn image (an animation's are in webp_animation.h).
#pragma once

#include <string>

#include "image.h"

namespace host {

// A box of an image's pixels.
struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelBox&) const = default;
};

// The smallest box that holds every pixel in which two images of one size
// differ; empty when they are alike.
PixelBox changed_box(const Image& before, const Image& after);

// A lossless WebP of the image, or of a box within it, made for speed over
// size; throws HostError.
std::string webp_picture(const Image& image);
std::string webp_picture(const Image& image, const PixelBox& box);

}  // namespace host
