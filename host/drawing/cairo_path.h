// What the renderer leaves to cairo: bitmaps painted through cairo's own
// filters, turned bitmaps handed to it resampled, and the questions of
// where cairo's transformation puts what it draws.
#pragma once

#include <cairo.h>

#include "placed_copies.h"
#include "row_limits.h"

namespace host::rendering {

struct TurnedRows;

// The drawing of every element and text passes through a bilinear or a
// nearest filter as its flags ask.
cairo_filter_t filter_for(bool bilinear);

// Whether a transformation only scales and shifts, without turning,
// shearing or mirroring.
inline bool scales_only(const cairo_matrix_t& m) { return m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0; }

// Whether a bitmap at (x, y) lands at its own size on whole device pixels.
bool on_whole_pixels(cairo_t* cr, double x, double y);

// Cairo's clip in device pixels.
sampling::Bounds clip_extents(cairo_t* cr);

// Whether a box in user space reaches the clip at all; a box far off it is
// left alone before its coordinates pass cairo's fixed-point range.
bool reaches_clip(cairo_t* cr, double x, double y, double width, double height, const sampling::Bounds& clip);

// Paints a bitmap at (x, y) in user space.
void paint_bitmap(cairo_t* cr, cairo_surface_t* image, double x, double y, bool bilinear);

// Paints a placed copy where it lies in device pixels.
void paint_copy(cairo_t* cr, const Placed& copy);

// Turned bitmaps resampled in device pixels for cairo to draw.
class TurnedScratch {
 public:
  TurnedScratch() = default;
  ~TurnedScratch();
  TurnedScratch(const TurnedScratch&) = delete;
  TurnedScratch& operator=(const TurnedScratch&) = delete;

  // Sets, as cr's source, the turned image resampled into the scratch image,
  // clipped to where it lands; the caller draws with the source and then
  // restores cr. A window, placed in device pixels, limits the work to its
  // rows' spans.
  void set_source(cairo_t* cr, TurnedRows& rows, const Placed* window = nullptr);

 private:
  cairo_surface_t* scratch_ = nullptr;
};

}  // namespace host::rendering
