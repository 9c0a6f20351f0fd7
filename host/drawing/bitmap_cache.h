// A gauge's bitmaps as the renderer draws them: converted from the module's
// resources once for each use and light, with where each is not transparent,
// and shared by the placements of the module.
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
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

// A bitmap as the renderer draws it, with the box round what is not
// transparent. Made once for a use and light and never changed after, so
// that every placement of a module draws from the same one. What only some
// drawings read is made at its first use, once, whichever placement asks: a
// colour bitmap's runs, for laying it at its own size, and a plain one's
// padded copy and cells, for turning it.
class Converted {
 public:
  Converted(const Bitmap& bitmap, Use use, Light light, double panel_light);
  ~Converted();
  Converted(const Converted&) = delete;
  Converted& operator=(const Converted&) = delete;

  cairo_surface_t* const surface;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;

  // A colour bitmap's runs.
  const Runs& runs() const;
  // A plain bitmap's pixels with a transparent margin all round, for
  // resampling it turned: every sample near its edges lies inside.
  const std::vector<std::uint32_t>& padded() const;
  // The padded pixels with each row beside the next, for the sampler that
  // reads a sample's four pixels at once.
  const std::vector<std::uint32_t>& paired() const;
  // Where a plain bitmap is thin or scattered, the boxes of sample
  // positions that can read what it shows: it is sampled turned over them
  // alone, not over one box round it all.
  const std::vector<sampling::Cell>& cells() const;

 private:
  mutable std::once_flag runs_made_, padded_made_, paired_made_, cells_made_;
  mutable Runs runs_;
  mutable std::vector<std::uint32_t> padded_, paired_;
  mutable std::vector<sampling::Cell> cells_;
};

// The point a placement last turned a bitmap on, and once it has turned on
// it twice running, as a compass card does, its rings of one colour about
// it. Each placement keeps its own: two placements of one compass turn their
// cards apart.
struct TurnPivot {
  double x = -HUGE_VAL, y = -HUGE_VAL;
  bool rings_found = false;
  std::vector<sampling::Ring> rings;
};

// A module's converted bitmaps, shared by the renderers of its placements.
// Each is kept while a renderer holds it: one made for instrument lights
// no renderer draws at any more goes. Asking for one, and what a converted
// bitmap makes at its first use, are safe from several threads at once.
class ModuleBitmaps {
 public:
  explicit ModuleBitmaps(const GaugeModule& module) : module_(module) {}
  ModuleBitmaps(const ModuleBitmaps&) = delete;
  ModuleBitmaps& operator=(const ModuleBitmaps&) = delete;

  const GaugeModule& module() const { return module_; }
  // Null where the module holds no such bitmap.
  std::shared_ptr<const Converted> converted(ID id, Use use, Light light, double panel_light);

 private:
  const GaugeModule& module_;
  std::mutex mutex_;
  std::map<std::tuple<ID, Use, Light, double>, std::weak_ptr<const Converted>> made_;
};

// A renderer's bitmaps: those it has drawn, held from its module's shared
// ones, for the instrument lights it draws at.
class BitmapCache {
 public:
  explicit BitmapCache(std::shared_ptr<ModuleBitmaps> shared) : shared_(std::move(shared)) {}

  const GaugeModule& module() const { return shared_->module(); }
  const std::shared_ptr<ModuleBitmaps>& shared() const { return shared_; }

  // The instrument lights' level the night conversions are made for; a new
  // level lets go of those made for another.
  void set_panel_light(double panel_light);
  double panel_light() const { return panel_light_; }

  // Null where the module holds no such bitmap.
  const Converted* converted(ID id, Use use, Light light);
  cairo_surface_t* surface(ID id, Use use, Light light) {
    const Converted* found = converted(id, use, light);
    return found ? found->surface : nullptr;
  }
  // Where this renderer last turned the plain bitmap, converted for that light.
  TurnPivot& pivot(ID id, Light light) { return held_[std::make_tuple(id, Use::plain, light)].pivot; }

 private:
  struct Held {
    std::shared_ptr<const Converted> bitmap;
    bool looked_up = false;
    TurnPivot pivot;
  };
  std::shared_ptr<ModuleBitmaps> shared_;
  double panel_light_ = 1.0;
  std::map<std::tuple<ID, Use, Light>, Held> held_;
};

}  // namespace host::rendering
