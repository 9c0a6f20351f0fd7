// Bitmaps drawn once as they land in device pixels through a scale, and
// kept while their placement stays: a scaled gauge's static images and
// sprite windows are drawn by cairo once, then laid from the copies.
#pragma once

#include <cairo.h>

#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "bitmap_cache.h"
#include "bitmap_runs.h"

namespace host::rendering {

// A copy from device pixel (x, y), and for a window where each of its rows
// is not transparent.
struct Placed {
  double scale_x = 0, scale_y = 0, fraction_x = 0, fraction_y = 0;
  double panel_light = 0;  // the instrument lights the bitmap was converted for
  bool bilinear = false;
  int x = 0, y = 0;
  int x_from_whole = 0, y_from_whole = 0;  // margin left and above the bitmap's first whole pixel
  cairo_surface_t* surface = nullptr;
  std::vector<std::pair<int, int>> row_spans;  // a window's only
  int first_shown = 0, last_shown = 0;         // a window's rows from the first that shows to after the last
  int first_column = 0, last_column = 0;       // and its columns
  // For each row of a window, whether its span is all fully open, as a
  // window on whole pixels is: what shows through there needs no mask.
  std::vector<unsigned char> row_open;
  Runs runs;  // a colour bitmap's only
  // Whether the runs are found: not for a copy laid once, as a slider
  // sliding between pixels makes one anew every frame, until it is laid again.
  bool runs_found = false;
};

class PlacedCopies {
 public:
  PlacedCopies() = default;
  ~PlacedCopies();
  PlacedCopies(const PlacedCopies&) = delete;
  PlacedCopies& operator=(const PlacedCopies&) = delete;

  // The copy of the bitmap drawn at (x, y) through cr; null when cr turns or
  // shears what it draws, or the bitmap is not there. `with_runs`: find a
  // colour copy's runs when it is made, not only when it is used again.
  const Placed* copy(cairo_t* cr, BitmapCache& bitmaps, ID id, Use use, Light light, double x, double y, bool bilinear,
                     bool with_runs = true);

 private:
  std::map<std::tuple<ID, Use, Light>, Placed> copies_;
};

}  // namespace host::rendering
