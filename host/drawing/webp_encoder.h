// Lossless WebP files of drawn images: one picture, or an animation frame
// by frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

struct WebPAnimEncoder;

namespace host {

// A lossless WebP of the image, made for speed over size; throws HostError.
std::string webp_picture(const Image& image);

class WebpAnimation {
 public:
  WebpAnimation(int width, int height, int frames_per_second);
  ~WebpAnimation();
  WebpAnimation(const WebpAnimation&) = delete;
  WebpAnimation& operator=(const WebpAnimation&) = delete;

  // Appends the image (of the animation's size) as the next frame.
  void add(const Image& frame);
  // The whole file's bytes, once the last frame is added; throws HostError.
  std::vector<std::uint8_t> finish();

 private:
  WebPAnimEncoder* encoder_ = nullptr;
  int width_, height_, frames_per_second_;
  long timestamp(int frame) const;
  int frames_ = 0;
};

}  // namespace host
