#include "bitmap_cache.h"

#include <algorithm>
#include <cstring>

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

void BitmapCache::set_panel_light(double panel_light) {
  if (panel_light == panel_light_) return;
  panel_light_ = panel_light;
  for (auto it = converted_.begin(); it != converted_.end();) {
    if (std::get<Light>(it->first) == Light::day) {
      ++it;
      continue;
    }
    cairo_surface_destroy(it->second.surface);
    it = converted_.erase(it);
  }
}

BitmapCache::~BitmapCache() {
  for (auto& [key, bitmap] : converted_) cairo_surface_destroy(bitmap.surface);
}

const Converted* BitmapCache::converted(ID id, Use use, Light light) {
  const auto key = std::make_tuple(id, use, light);
  if (auto found = converted_.find(key); found != converted_.end())
    return found->second.surface ? &found->second : nullptr;
  Converted& result = converted_[key];
  const Bitmap* bitmap = module_.bitmap(id);
  if (!bitmap) return nullptr;

  cairo_surface_t* image = cairo_image_surface_create(use == Use::sprite_window ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32,
                                                      bitmap->width, bitmap->height);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  result.x1 = bitmap->width, result.y1 = bitmap->height;
  for (int y = 0; y < bitmap->height; ++y) {
    unsigned char* row = data + y * stride;
    int first = bitmap->width, last = -1;
    for (int x = 0; x < bitmap->width; ++x) {
      const std::uint32_t rgb = bitmap->at(x, y) & 0xFFFFFF;
      bool shows;
      if (use == Use::sprite_window) {
        shows = rgb == SPRITE_WINDOW;
        row[x] = shows ? 0xFF : 0x00;
      } else {
        shows = !(rgb == PURE_BLACK || (use == Use::sprite_frame && rgb == SPRITE_WINDOW));
        const std::uint32_t argb = shows ? 0xFF000000u | lit_colour(rgb, light, panel_light_) : 0;
        std::memcpy(row + 4 * x, &argb, sizeof argb);
      }
      if (shows) first = std::min(first, x), last = x;
    }
    result.row_spans.emplace_back(first, last + 1);
    if (last >= 0) {
      result.x1 = std::min(result.x1, first), result.x2 = std::max(result.x2, last + 1);
      result.y1 = std::min(result.y1, y), result.y2 = y + 1;
    }
  }
  if (result.x2 <= result.x1) result.x1 = result.y1 = result.x2 = result.y2 = 0;
  cairo_surface_mark_dirty(image);
  result.surface = image;
  if (use != Use::sprite_window) find_runs(image, result.runs);
  if (use == Use::plain) {
    const std::size_t padded_width = static_cast<std::size_t>(bitmap->width) + 2 * PADDING;
    result.padded.assign(padded_width * (static_cast<std::size_t>(bitmap->height) + 2 * PADDING), 0);
    for (int y = 0; y < bitmap->height; ++y)
      std::memcpy(result.padded.data() + (y + PADDING) * padded_width + PADDING, data + y * stride,
                  4 * static_cast<std::size_t>(bitmap->width));
  }
  return &result;
}

}  // namespace host::rendering
