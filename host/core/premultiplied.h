// cairo's ARGB pixels, as the renderer and the art tool draw them, hold each
// colour already multiplied by the pixel's alpha. PNG files, WebP pictures
// and the art tool's palettes want the colour whole: this is the one way
// back.
#pragma once

#include <algorithm>
#include <cstdint>

namespace host {

// The ARGB pixel with its colour divided by its alpha again, rounded to the
// nearest; a transparent pixel is all zero, an opaque one stays as it is.
constexpr std::uint32_t unpremultiplied(std::uint32_t argb) {
  const std::uint32_t alpha = argb >> 24;
  if (alpha == 0xFF) return argb;
  if (alpha == 0) return 0;
  auto whole = [alpha](std::uint32_t channel) { return std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha); };
  return alpha << 24 | whole(argb >> 16 & 0xFF) << 16 | whole(argb >> 8 & 0xFF) << 8 | whole(argb & 0xFF);
}

}  // namespace host
