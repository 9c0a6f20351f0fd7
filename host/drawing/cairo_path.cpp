/*
 * Draws bitmaps through cairo by three routes: from user space, as a copy already placed in device
 * pixels, or resampled into a scratch image that becomes the source. The first skips a bitmap
 * whose box misses the clip, then picks a plain copy or a filtered fill. The last leaves cr saved
 * and clipped for the caller to draw and restore.
 */
#include "cairo_path.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "turned_rows.h"

namespace host::rendering {

using sampling::Bounds;

cairo_filter_t filter_for(bool bilinear) { return bilinear ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST; }

bool on_whole_pixels(cairo_t* cr, double x, double y) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Leaving out xy and yx is sound only because the test below requires both to be 0. With x0 =
  // 10.5, x = 0.5 lands on 11, a whole pixel.
  const double device_x = m.x0 + x * m.xx, device_y = m.y0 + y * m.yy;
  return m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && device_x == std::floor(device_x) &&
         device_y == std::floor(device_y);
}

Bounds clip_extents(cairo_t* cr) {
  Bounds clip;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_clip_extents(cr, &clip.x1, &clip.y1, &clip.x2, &clip.y2);
  cairo_restore(cr);
  return clip;
}

bool reaches_clip(cairo_t* cr, double x, double y, double width, double height, const Bounds& clip) {
  double x1 = x, y1 = y, x2 = x + width, y2 = y + height;
  cairo_user_to_device(cr, &x1, &y1);
  cairo_user_to_device(cr, &x2, &y2);
  // Mirroring swaps the corners, hence min and max. A box ending at 0 does not reach a clip
  // starting at 0.
  return std::max(x1, x2) > clip.x1 && std::min(x1, x2) < clip.x2 && std::max(y1, y2) > clip.y1 &&
         std::min(y1, y2) < clip.y2;
}

// Fills the bitmap's own rectangle, its edge pixels padded outward, so that
// a scaled or shifted bitmap keeps a clean edge instead of fading into the
// transparency around it. On whole device pixels the plain copy is exact,
// and much the faster.
void paint_bitmap(cairo_t* cr, cairo_surface_t* image, double x, double y, bool bilinear) {
  if (!reaches_clip(cr, x, y, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image), clip_extents(cr)))
    return;
  cairo_set_source_surface(cr, image, x, y);
  if (on_whole_pixels(cr, x, y)) {
    cairo_paint(cr);
    return;
  }
  // Filter and extend belong to the pattern just made by cairo_set_source_surface, so they must
  // follow it.
  cairo_pattern_set_filter(cairo_get_source(cr), filter_for(bilinear));
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_rectangle(cr, x, y, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image));
  cairo_fill(cr);
}

void paint_copy(cairo_t* cr, const Placed& copy) {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, copy.surface, copy.x, copy.y);
  cairo_paint(cr);
  cairo_restore(cr);
}

TurnedScratch::~TurnedScratch() {
  if (scratch_) cairo_surface_destroy(scratch_);
}

void TurnedScratch::set_source(cairo_t* cr, TurnedRows& rows, const Placed* window) {
  const int width = rows.width, height = rows.height;
  if (!scratch_ || cairo_image_surface_get_width(scratch_) < width || cairo_image_surface_get_height(scratch_) < height) {
    // Neither side shrinks: 100 by 40, then 60 by 80, gives 100 by 80.
    const int w = scratch_ ? std::max(width, cairo_image_surface_get_width(scratch_)) : width;
    const int h = scratch_ ? std::max(height, cairo_image_surface_get_height(scratch_)) : height;
    if (scratch_) cairo_surface_destroy(scratch_);
    scratch_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  }
  cairo_surface_flush(scratch_);
  unsigned char* out = cairo_image_surface_get_data(scratch_);
  const int out_stride = cairo_image_surface_get_stride(scratch_);
  for (int j = 0; j < height; ++j) {
    auto* row = reinterpret_cast<std::uint32_t*>(out + j * out_stride);
    // The scratch is reused: pixels sample_next leaves unwritten would otherwise show an earlier
    // image.
    std::memset(row, 0, 4 * static_cast<std::size_t>(width));
    rows.sample_next(window, row, [](int, int) {});
  }
  cairo_surface_mark_dirty_rectangle(scratch_, 0, 0, width, height);

  // Scratch pixels sit one to one on device pixels, from (x0, y0).
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, rows.x0, rows.y0, width, height);
  // The scratch may be larger than this image, with stale pixels beyond it that the clip keeps
  // out.
  cairo_clip(cr);
  cairo_set_source_surface(cr, scratch_, rows.x0, rows.y0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  // Cairo ties a source to the matrix in force when it is set, so the pixels stay put while the
  // caller's path follows rows.ctm.
  cairo_set_matrix(cr, &rows.ctm);
}

}  // namespace host::rendering
