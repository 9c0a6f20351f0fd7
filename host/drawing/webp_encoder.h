// A lossless WebP file of a drawn image (an animation's are in webp_animation.h).
#pragma once

#include <string>

#include "image.h"

namespace host {

// A lossless WebP of the image, made for speed over size; throws HostError.
std::string webp_picture(const Image& image);

}  // namespace host
