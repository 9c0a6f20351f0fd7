#include "bitmap_cache.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "sampler.h"

namespace host::rendering {

namespace {

// How a colour looks under the cabin's light, each channel a share of what
// it is by day.
struct Tint {
  double r, g, b;
};

// At night the cabin's own dim bluish light lies over everything, and the
// instrument lights add theirs as their dimmer is turned up: a warm light
// flooding the panel's faces, needles and cards (at full, a little over half
// their day brightness: a needle moving still shows more than half the
// change it shows by day), and the warmer, brighter glow of the luminous
// elements. Only the cabin's light once lay on everything but the luminous
// elements, a fifth of the day's: lit lamps, readouts and whole instruments
// were the dimmest things on the panel.
constexpr Tint CABIN{0.20, 0.20, 0.25};
constexpr Tint FLOOD_LIGHT{0.64, 0.58, 0.48};
constexpr Tint PANEL_LIGHT{1.0, 0.82, 0.58};

Tint dimmed(const Tint& full, double panel_light) {
  const double level = std::clamp(panel_light, 0.0, 1.0);
  return {CABIN.r + level * (full.r - CABIN.r), CABIN.g + level * (full.g - CABIN.g),
          CABIN.b + level * (full.b - CABIN.b)};
}

std::uint32_t channel(std::uint32_t value, double factor) {
  return static_cast<std::uint32_t>(std::lround(std::min(255.0, value * factor)));
}

std::uint32_t tinted(std::uint32_t rgb, const Tint& tint) {
  return channel((rgb >> 16) & 0xFF, tint.r) << 16 | channel((rgb >> 8) & 0xFF, tint.g) << 8 | channel(rgb & 0xFF, tint.b);
}

// How far a colour glows on an element its callback lights: a vivid colour
// (a lit lamp's green or red, a readout's orange digits) wholly, as by day
// whatever the dimmer; a grey or dull one (an unlit lamp's lens, a white
// needle, a dark face) not at all, lit by the flood light like the rest;
// a lamp's soft edge in part.
double glow_of(std::uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  const int most = std::max({r, g, b}), least = std::min({r, g, b});
  if (most == 0) return 0;
  const double saturation = static_cast<double>(most - least) / most;
  return std::clamp((saturation - 0.35) / 0.3, 0.0, 1.0) * std::clamp((most - 60) / 100.0, 0.0, 1.0);
}

// The colour of a sprite frame's window pixels.
constexpr std::uint32_t SPRITE_WINDOW = 0x010101;

}  // namespace

std::uint32_t lit_colour(std::uint32_t rgb, Light light, double panel_light) {
  switch (light) {
    case Light::day: return rgb;
    case Light::flood: return tinted(rgb, dimmed(FLOOD_LIGHT, panel_light));
    case Light::glow: {
      const Tint flood = dimmed(FLOOD_LIGHT, panel_light);
      const double glow = glow_of(rgb);
      return tinted(rgb, {glow + (1 - glow) * flood.r, glow + (1 - glow) * flood.g, glow + (1 - glow) * flood.b});
    }
    case Light::lit: return tinted(rgb, dimmed(PANEL_LIGHT, panel_light));
  }
  return rgb;
}

Converted::Converted(const Bitmap& bitmap, Use use, Light light, double panel_light)
    : surface(cairo_image_surface_create(use == Use::sprite_window ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32,
                                         bitmap.width, bitmap.height)) {
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  x1 = bitmap.width, y1 = bitmap.height;
  for (int y = 0; y < bitmap.height; ++y) {
    unsigned char* row = data + y * stride;
    int first = bitmap.width, last = -1;
    for (int x = 0; x < bitmap.width; ++x) {
      const std::uint32_t rgb = bitmap.at(x, y) & 0xFFFFFF;
      bool shows;
      if (use == Use::sprite_window) {
        shows = rgb == SPRITE_WINDOW;
        row[x] = shows ? 0xFF : 0x00;
      } else {
        shows = !(rgb == PURE_BLACK || (use == Use::sprite_frame && rgb == SPRITE_WINDOW));
        const std::uint32_t argb = shows ? 0xFF000000u | lit_colour(rgb, light, panel_light) : 0;
        std::memcpy(row + 4 * x, &argb, sizeof argb);
      }
      if (shows) first = std::min(first, x), last = x;
    }
    if (last >= 0) {
      x1 = std::min(x1, first), x2 = std::max(x2, last + 1);
      y1 = std::min(y1, y), y2 = y + 1;
    }
  }
  if (x2 <= x1) x1 = y1 = x2 = y2 = 0;
  cairo_surface_mark_dirty(surface);
}

Converted::~Converted() { cairo_surface_destroy(surface); }

const Runs& Converted::runs() const {
  std::call_once(runs_made_, [this] { find_runs(surface, runs_); });
  return runs_;
}

const std::vector<std::uint32_t>& Converted::padded() const {
  std::call_once(padded_made_, [this] {
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::size_t padded_width = static_cast<std::size_t>(width) + 2 * PADDING;
    padded_.assign(padded_width * (static_cast<std::size_t>(height) + 2 * PADDING), 0);
    for (int y = 0; y < height; ++y)
      std::memcpy(padded_.data() + (y + PADDING) * padded_width + PADDING, data + y * stride,
                  4 * static_cast<std::size_t>(width));
  });
  return padded_;
}

const std::vector<std::uint32_t>& Converted::paired() const {
  std::call_once(paired_made_, [this] {
    paired_ = sampling::pair_rows(padded().data(), cairo_image_surface_get_width(surface) + 2 * PADDING,
                                  cairo_image_surface_get_height(surface) + 2 * PADDING);
  });
  return paired_;
}

const std::vector<sampling::Cell>& Converted::cells() const {
  std::call_once(cells_made_, [this] {
    cells_ = sampling::cells_of(reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface)),
                                cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
                                cairo_image_surface_get_stride(surface) / 4);
  });
  return cells_;
}

std::shared_ptr<const Converted> ModuleBitmaps::converted(ID id, Use use, Light light, double panel_light) {
  const auto key = std::make_tuple(id, use, light, light == Light::day ? 0.0 : panel_light);
  std::lock_guard lock(mutex_);
  std::weak_ptr<const Converted>& kept = made_[key];
  if (auto held = kept.lock()) return held;
  const std::optional<Bitmap> bitmap = module_.read_bitmap(id);
  if (!bitmap) {
    made_.erase(key);
    return nullptr;
  }
  auto made = std::make_shared<const Converted>(*bitmap, use, light, panel_light);
  kept = made;
  // Those no renderer holds any more are made again if asked for.
  std::erase_if(made_, [](const auto& entry) { return entry.second.expired(); });
  return made;
}

void BitmapCache::set_panel_light(double panel_light) {
  if (panel_light == panel_light_) return;
  panel_light_ = panel_light;
  std::erase_if(held_, [](const auto& entry) { return std::get<Light>(entry.first) != Light::day; });
}

const Converted* BitmapCache::converted(ID id, Use use, Light light) {
  Held& held = held_[std::make_tuple(id, use, light)];
  if (!held.looked_up) {
    held.bitmap = shared_->converted(id, use, light, panel_light_);
    held.looked_up = true;
  }
  return held.bitmap.get();
}

}  // namespace host::rendering
