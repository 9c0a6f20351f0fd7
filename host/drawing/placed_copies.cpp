/*
 * Keeps bitmaps already drawn at their device scale and position within a pixel, so that one
 * moving by whole pixels needs no new scaling. copy() returns the kept entry when scale, fraction,
 * filter and panel light all match, and otherwise draws it again in place. There is one entry for
 * each id, use and light, so the pointer returned describes the latest placement only, and a later
 * call for the same key changes what it points to. Sprite windows become coverage masks with a
 * span for each row; other uses become colour images with runs.
 */
#include "placed_copies.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cairo_path.h"

namespace host::rendering {

PlacedCopies::~PlacedCopies() {
  for (auto& [key, copy] : copies_)
    if (copy.surface) cairo_surface_destroy(copy.surface);
}

// Null means the matrix does more than scales_only accepts, or the bitmap has no converted form.
const Placed* PlacedCopies::copy(cairo_t* cr, BitmapCache& bitmaps, ID id, Use use, Light light, double x, double y,
                                 bool bilinear, bool with_runs) {
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  if (!scales_only(ctm)) return nullptr;
  const Converted* bitmap = bitmaps.converted(id, use, light);
  if (!bitmap) return nullptr;
  const double device_x = ctm.x0 + x * ctm.xx, device_y = ctm.y0 + y * ctm.yy;
  // Floor keeps the fraction from 0 up to 1 on both sides of zero: 14.5 splits into 14 and 0.5,
  // and -0.25 into -1 and 0.75.
  const double whole_x = std::floor(device_x), whole_y = std::floor(device_y);
  const double fraction_x = device_x - whole_x, fraction_y = device_y - whole_y;
  Placed& kept = copies_[std::make_tuple(id, use, light)];
  if (kept.surface && kept.scale_x == ctm.xx && kept.scale_y == ctm.yy && kept.fraction_x == fraction_x &&
      kept.fraction_y == fraction_y && kept.bilinear == bilinear && kept.panel_light == bitmaps.panel_light()) {
    // Only the whole-pixel position changes on a hit: a copy made at 14.5 serves 20.5 as it is.
    // The margin is taken off again, since the image starts that far before the bitmap.
    kept.x = static_cast<int>(whole_x) - kept.x_from_whole, kept.y = static_cast<int>(whole_y) - kept.y_from_whole;
    // An entry first made without runs gets them on its first reuse, whatever with_runs says.
    if (use != Use::sprite_window && !kept.runs_found) {
      find_runs(kept.surface, kept.runs);
      kept.runs_found = true;
    }
    return &kept;
  }
  // A bitmap sliding between whole pixels, as a glideslope pointer does, is
  // drawn again every frame: into the same image while its size stays.
  cairo_surface_t* reused = kept.surface;
  // The vectors are taken out and put back around the reset, so that a bitmap redrawn every frame
  // keeps their storage.
  Runs runs = std::move(kept.runs);
  std::vector<std::pair<int, int>> row_spans = std::move(kept.row_spans);
  std::vector<unsigned char> row_open = std::move(kept.row_open);
  runs.clear(), row_spans.clear(), row_open.clear();
  // This also clears the surface pointer, so from here until it is handed back or destroyed only
  // reused holds the old image.
  kept = Placed{};
  kept.runs = std::move(runs), kept.row_spans = std::move(row_spans), kept.row_open = std::move(row_open);
  kept.scale_x = ctm.xx, kept.scale_y = ctm.yy, kept.fraction_x = fraction_x, kept.fraction_y = fraction_y;
  kept.bilinear = bilinear;
  kept.panel_light = bitmaps.panel_light();

  // A window's mask fades out past its edge pixels: a source pixel's width
  // each way is room enough.
  const int width = cairo_image_surface_get_width(bitmap->surface), height = cairo_image_surface_get_height(bitmap->surface);
  const int margin_x = use == Use::sprite_window ? static_cast<int>(std::ceil(ctm.xx)) + 1 : 0;
  const int margin_y = use == Use::sprite_window ? static_cast<int>(std::ceil(ctm.yy)) + 1 : 0;
  kept.x_from_whole = margin_x, kept.y_from_whole = margin_y;
  kept.x = static_cast<int>(whole_x) - margin_x, kept.y = static_cast<int>(whole_y) - margin_y;
  // The fraction can add a column: 10 pixels at scale 1.5 need 15 from a whole position but 16
  // from 0.5. A window at that scale has a margin of 3 on each side, which makes 22.
  const int device_width = static_cast<int>(std::ceil(fraction_x + width * ctm.xx)) + 2 * margin_x;
  const int device_height = static_cast<int>(std::ceil(fraction_y + height * ctm.yy)) + 2 * margin_y;
  // Comparing sizes is enough, because use is part of the key and so the pixel format is the same.
  if (reused && cairo_image_surface_get_width(reused) == std::max(1, device_width) &&
      cairo_image_surface_get_height(reused) == std::max(1, device_height)) {
    cairo_surface_flush(reused);
    // Old pixels would show through the new drawing otherwise. The flush before and the mark after
    // are what cairo requires around direct writes.
    std::memset(cairo_image_surface_get_data(reused), 0,
                static_cast<std::size_t>(cairo_image_surface_get_stride(reused)) * cairo_image_surface_get_height(reused));
    cairo_surface_mark_dirty(reused);
    kept.surface = reused;
  } else {
    if (reused) cairo_surface_destroy(reused);
    kept.surface = cairo_image_surface_create(use == Use::sprite_window ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32,
                                              std::max(1, device_width), std::max(1, device_height));
  }
  cairo_t* drawing = cairo_create(kept.surface);
  cairo_matrix_t shifted = ctm;
  // Moves the image's first pixel to the origin while the fraction stays in the matrix, so the
  // bitmap is sampled just as it would be in the frame.
  shifted.x0 -= kept.x, shifted.y0 -= kept.y;
  cairo_set_matrix(drawing, &shifted);
  if (use == Use::sprite_window) {
    cairo_pattern_t* window = cairo_pattern_create_for_surface(bitmap->surface);
    cairo_matrix_t at;
    // A pattern's matrix leads from user space to the pattern, hence the negative offsets to place
    // it at x, y.
    cairo_matrix_init_translate(&at, -x, -y);
    cairo_pattern_set_matrix(window, &at);
    cairo_pattern_set_filter(window, filter_for(bilinear));
    cairo_set_source(drawing, window);
    cairo_paint(drawing);
    cairo_pattern_destroy(window);
  } else {
    paint_bitmap(drawing, bitmap->surface, x, y, bilinear);
  }
  cairo_destroy(drawing);
  cairo_surface_flush(kept.surface);

  if (use != Use::sprite_window) {
    if (with_runs) find_runs(kept.surface, kept.runs);
    kept.runs_found = with_runs;
    return &kept;
  }
  const unsigned char* data = cairo_image_surface_get_data(kept.surface);
  const int stride = cairo_image_surface_get_stride(kept.surface);
  // The bounds start inverted so that the first row with coverage sets them; a mask with none
  // keeps first_shown at the height and last_shown at 0.
  kept.first_shown = device_height, kept.last_shown = 0;
  kept.first_column = device_width, kept.last_column = 0;
  for (int row = 0; row < device_height; ++row) {
    int first = device_width, last = -1;
    for (int column = 0; column < device_width; ++column)
      if (data[row * stride + column] != 0) first = std::min(first, column), last = column;
    // Ends are exclusive: coverage in columns 3 to 7 is stored as 3 and 8. A blank row has its
    // first column past its end.
    kept.row_spans.emplace_back(first, last + 1);
    kept.row_open.push_back(std::all_of(data + row * stride + first, data + row * stride + last + 1,
                                        [](unsigned char coverage) { return coverage == 0xFF; }));
    if (last >= 0) {
      kept.first_shown = std::min(kept.first_shown, row), kept.last_shown = row + 1;
      kept.first_column = std::min(kept.first_column, first), kept.last_column = std::max(kept.last_column, last + 1);
    }
  }
  return &kept;
}

}  // namespace host::rendering
