// A lossless animated WebP written frame by frame as the frames come: each
// frame after the first holds only the rectangle round the pixels that
// changed, the unchanged ones in it transparent so that the one before shows
// through, and the frames are encoded on other threads while the next are
// drawn. Nothing of the animation is kept but the last frame's pixels and
// the frames being encoded, however long it runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "image.h"

namespace host {

// Where an animation's bytes go: appended in file order, and at the end the
// file's header written again with its sizes.
class AnimationSink {
 public:
  virtual ~AnimationSink() = default;
  virtual void append(std::span<const std::uint8_t> bytes) = 0;
  virtual void rewrite(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
};

// The threads to encode on: one fewer than the processors the process may
// run on, the drawing thread having the last (at least one). A fourth
// encoding thread on four processors was hardly faster and held a fifth
// more memory at the demo flight's busiest.
int encoding_threads();

class WebpAnimationWriter {
 public:
  // Writes the file's header at once; `threads` encode the frames (at least one).
  WebpAnimationWriter(int width, int height, int frames_per_second, AnimationSink& sink, int threads);
  ~WebpAnimationWriter();
  WebpAnimationWriter(const WebpAnimationWriter&) = delete;
  WebpAnimationWriter& operator=(const WebpAnimationWriter&) = delete;

  // Takes the picture (of the animation's size) as the next frame. Only the
  // pixels inside `changed` are compared with the frame before; all others
  // are taken to be as they were. The first frame is taken whole. Frames
  // are written as they are encoded; throws HostError when one cannot be
  // encoded or written.
  void add(const Image& picture, std::span<const PixelRect> changed);
  // Writes the frames still being encoded and the header's sizes.
  void finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace host
