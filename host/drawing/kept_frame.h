// The frame a renderer keeps from one refresh to the next, and what each
// frame drawn into it records row by row, so that the next draws only what
// changed.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "image.h"
#include "instance.h"
#include "render_options.h"

namespace host::rendering {

// For each row of a frame, a stretch of its columns, from the first to
// before the second.
using Spans = std::vector<std::pair<int, int>>;

// Widens a row's stretch to take in x1 to x2.
inline void widen(std::pair<int, int>& span, int x1, int x2) {
  auto& [first, last] = span;
  if (first >= last)
    first = x1, last = x2;
  else
    first = std::min(first, x1), last = std::max(last, x2);
}

// What one frame drawn into its own pixels records as it is drawn.
struct FrameRecord {
  int width = 0, height = 0;
  // The columns of each row that the frame's elements drew over its base
  // layer.
  Spans* touched = nullptr;
  // The kept frame's columns of each row restored from the base layer
  // before this frame, and whether the opaque runs of the bitmaps that stay
  // are in it as the last frame laid them: null for a new image.
  const Spans* restored = nullptr;
  // For each row of a kept frame, the columns anything has drawn over its
  // base layer in since the frame was last drawn whole. The soft runs of
  // bitmaps that stay lying beyond them have nothing that moves under them:
  // they stay in the kept frame as the opaque runs do. Null for a new image.
  Spans* reach = nullptr;
  // For each row, where the soft runs kept so lie: left of the columns
  // reached up to the first value, right of them from the second; as the
  // last frame found them, and as this one finds them.
  const std::pair<int, int>* kept_soft = nullptr;
  Spans* kept_soft_now = nullptr;
  // Set when something is drawn over a soft run kept from the frame before,
  // where it was not restored: that run is laid over what the frame before
  // left, so the frame is drawn again whole.
  bool kept_soft_drawn_over = false;
  // Set when a bitmap that stays has soft runs, which only what was reached
  // is kept for.
  bool soft_staying_seen = false;

  // Records that the frame's pixels of row y from x1 to x2 were drawn over.
  void touch(int y, int x1, int x2) {
    widen((*touched)[static_cast<std::size_t>(y)], x1, x2);
    if (!reach) return;
    const auto& reached = (*reach)[static_cast<std::size_t>(y)];
    if (!(reached.first < reached.second && reached.first <= x1 && x2 <= reached.second)) reach_beyond(y, x1, x2);
  }
  // The same for every row a box in user space, and a pixel round it, reaches.
  void touch_box(cairo_t* cr, double x, double y, double box_width, double box_height);
  // Records a soft run of a bitmap that stays, from x1 to x2 in row y, as
  // kept, on its side of the columns reached.
  void keep_soft(int y, int x1, int x2) {
    const auto [reach_from, reach_to] = (*reach)[static_cast<std::size_t>(y)];
    auto& [left, right] = (*kept_soft_now)[static_cast<std::size_t>(y)];
    if (reach_from >= reach_to || x2 <= reach_from)
      left = std::max(left, std::min(width, x2));
    else
      right = std::min(right, std::max(0, x1));
  }

 private:
  // Touching beyond the columns of row y reached before.
  [[gnu::noinline]] void reach_beyond(int y, int x1, int x2);
};

// A slider or sprite shifted, or a needle or sprite turned, by something that
// is not a finite number stands nowhere on the gauge (a sprite's texture: its
// frame stands where it always does).
bool placed_somewhere(const ElementState& state);

// The kept frame: its image, what it shows, and for each of its rows the
// columns its elements drew over the base layer under it.
class KeptFrame {
 public:
  KeptFrame() = default;
  ~KeptFrame() { drop_cr(); }
  KeptFrame(const KeptFrame&) = delete;
  KeptFrame& operator=(const KeptFrame&) = delete;

  // Whether it shows these elements drawn with these options: a frame whose
  // elements all draw as in the kept frame is the kept frame.
  bool shows(std::span<const ElementState> elements, const RenderOptions& options) const;
  bool holds(const Image& image) const { return &image == image_.get(); }
  const Image& image() const { return *image_; }

  // The image for a new frame of that size; what it showed is forgotten
  // until the frame is finished.
  Image& image_for(int width, int height);
  // Begins a frame of these elements over the base layer of that
  // generation: only what the frame before drew is restored where the base
  // layer and the elements that draw bitmaps that stay are as they were,
  // and all of it elsewhere.
  void begin(std::span<const ElementState> elements, int base_generation);
  // What the frame records as it is drawn, and the columns of each row
  // still to be restored from the base layer.
  FrameRecord record();
  Spans* unrestored() { return &unrestored_; }
  // Makes the frame to be drawn again whole.
  void restore_whole();
  // Ends the frame: it shows these elements now.
  void finish(std::span<const ElementState> elements, const RenderOptions& options, int base_generation,
              bool soft_staying_seen);

  // Draws into the kept image, from one frame to the next: making one costs
  // as much as drawing a small gauge's frame.
  cairo_t* cr();
  void drop_cr();

 private:
  std::unique_ptr<Image> image_;
  cairo_t* cr_ = nullptr;
  std::vector<ElementState> elements_;
  RenderOptions options_;
  int base_generation_ = -1;
  Spans touched_, restored_, unrestored_, reach_, kept_soft_, kept_soft_now_;
  // Whether the bitmaps that stay in the kept frame have soft runs, which
  // only what was reached is kept for: so until a frame lays none.
  bool soft_staying_ = false;
  // Which elements that draw bitmaps that stay drew in the kept frame, and
  // in the frame being drawn.
  std::vector<bool> staying_before_, staying_;
};

}  // namespace host::rendering
