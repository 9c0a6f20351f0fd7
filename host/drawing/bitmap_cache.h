// A gauge's bitmaps as the renderer draws them: converted from the module's
// resources once for each use and light, with where each is not transparent.
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "bitmap_runs.h"
#include "bitmap_shape.h"
#include "module.h"

namespace host::rendering {

// A bitmap drawn as it is, as the frame round a sprite's window, or as the
// window itself: the pixels of the window colour, seen through.
enum class Use { plain, sprite_frame, sprite_window };
// Day; and at night, under the instrument lights: an element they flood
// with light, one its callback lights (whose vivid colours glow), and a
// luminous one.
enum class Light { day, flood, glow, lit };

// Pure black is transparent in a gauge's bitmaps.
constexpr std::uint32_t PURE_BLACK = 0x000000;

// A colour, 0xRRGGBB, as it looks in that light with the instrument lights
// at `panel_light` (0 to 1).
std::uint32_t lit_colour(std::uint32_t rgb, Light light, double panel_light);

// The transparent margin of a turned bitmap's padded copy: room for the
// samples a step beyond its edges at every size down to a quarter.
constexpr int PADDING = 6;

// A bitmap as the renderer draws it, with where it is not transparent: its
// whole box, for a window the span of each row, and for a colour bitmap
// its runs.
struct Converted {
  cairo_surface_t* surface = nullptr;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::vector<std::pair<int, int>> row_spans;  // a window's only
  Runs runs;                                   // a colour bitmap's only
  // Where a plain bitmap is thin or scattered, the boxes of sample
  // positions that can read what it shows: it is sampled turned over them
  // alone, not over one box round it all. Found when it is first turned.
  mutable std::optional<std::vector<sampling::Cell>> cells;
  // A plain bitmap's pixels with a transparent margin all round, for
  // resampling it turned: every sample near its edges lies inside.
  std::vector<std::uint32_t> padded;
  // The padded pixels with each row beside the next, for the sampler that
  // reads a sample's four pixels at once. Made when it is first turned with
  // a bilinear filter.
  mutable std::vector<std::uint32_t> paired;
  // The point the bitmap last turned on, and once it has turned on it twice
  // running, as a compass card does, its rings of one colour about it.
  struct Pivot {
    double x = -HUGE_VAL, y = -HUGE_VAL;
    bool rings_found = false;
    std::vector<sampling::Ring> rings;
  };
  mutable Pivot pivot;
};

// Bitmaps are converted at first use and kept for the module's life.
class BitmapCache {
 public:
  explicit BitmapCache(const GaugeModule& module) : module_(module) {}
  ~BitmapCache();
  BitmapCache(const BitmapCache&) = delete;
  BitmapCache& operator=(const BitmapCache&) = delete;

  // The instrument lights' level the night conversions are made for; a new
  // level drops those made for another.
  void set_panel_light(double panel_light);
  double panel_light() const { return panel_light_; }

  // Null where the module holds no such bitmap.
  const Converted* converted(ID id, Use use, Light light);
  cairo_surface_t* surface(ID id, Use use, Light light) {
    const Converted* found = converted(id, use, light);
    return found ? found->surface : nullptr;
  }

 private:
  const GaugeModule& module_;
  double panel_light_ = 1.0;
  std::map<std::tuple<ID, Use, Light>, Converted> converted_;
};

}  // namespace host::rendering
