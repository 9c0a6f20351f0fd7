#include "bitmap_cache.h"

#include <algorithm>
#include <cstring>

namespace host::rendering {

namespace {

// How a colour looks under the cabin's light: as it is by day; at night a
// dim bluish cabin for unlit parts, warm panel lighting for luminous ones.
struct Tint {
  double r, g, b;
};

constexpr Tint DAYLIGHT{1.0, 1.0, 1.0};
constexpr Tint DIM_CABIN{0.20, 0.20, 0.25};
constexpr Tint PANEL_LIGHT{1.0, 0.82, 0.58};

std::uint32_t tinted(std::uint32_t rgb, const Tint& tint) {
  if (&tint == &DAYLIGHT) return rgb;
  auto channel = [](std::uint32_t value, double factor) {
    return static_cast<std::uint32_t>(std::lround(std::min(255.0, value * factor)));
  };
  return channel((rgb >> 16) & 0xFF, tint.r) << 16 | channel((rgb >> 8) & 0xFF, tint.g) << 8 | channel(rgb & 0xFF, tint.b);
}

// The colour of a sprite frame's window pixels.
constexpr std::uint32_t SPRITE_WINDOW = 0x010101;

const Tint& tint_of(Light light) {
  return light == Light::day ? DAYLIGHT : light == Light::dim ? DIM_CABIN : PANEL_LIGHT;
}

}  // namespace

std::uint32_t lit_colour(std::uint32_t rgb, Light light) { return tinted(rgb, tint_of(light)); }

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

  const Tint& tint = tint_of(light);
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
        const std::uint32_t argb = shows ? 0xFF000000u | tinted(rgb, tint) : 0;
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
