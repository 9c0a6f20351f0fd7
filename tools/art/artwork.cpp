#include "artwork.h"

#include "bitmap.h"
#include "premultiplied.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>

namespace art {

void Artwork::bitmap(unsigned id, int width, int height, DrawFunction draw, BitmapOptions options) {
  bitmaps_.push_back({id, width, height, std::move(options), std::move(draw)});
}

std::vector<std::uint32_t> render_argb(const DrawnBitmap& bitmap) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height);
  cairo_t* cr = cairo_create(surface);
  bitmap.draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(bitmap.width) * bitmap.height);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < bitmap.height; ++y)
    std::memcpy(&argb[static_cast<std::size_t>(y) * bitmap.width], data + static_cast<std::size_t>(y) * stride,
                static_cast<std::size_t>(bitmap.width) * 4);
  cairo_surface_destroy(surface);
  return argb;
}

namespace {

// Below half coverage a pixel is left transparent: the host draws bitmaps
// with a colour key, so a pixel is either drawn whole or not at all.
constexpr unsigned OPAQUE_FROM = 128;

// A drawn colour that would read as transparent or as a window is lifted to
// the darkest colour that reads as neither.
constexpr Rgb DARKEST_DRAWN{2, 2, 2};

std::uint32_t key(const Rgb& c) { return (static_cast<std::uint32_t>(c.r) << 16) | (c.g << 8) | c.b; }
Rgb colour_of_key(std::uint32_t k) {
  return {static_cast<std::uint8_t>(k >> 16), static_cast<std::uint8_t>(k >> 8), static_cast<std::uint8_t>(k)};
}

// The colour a pixel is drawn in, or nothing where it stays transparent.
std::optional<Rgb> drawn_colour(std::uint32_t pixel, bool has_window) {
  const unsigned a = pixel >> 24;
  if (a < OPAQUE_FROM) return std::nullopt;
  const std::uint32_t whole = host::unpremultiplied(pixel);
  const Rgb c{static_cast<std::uint8_t>(whole >> 16), static_cast<std::uint8_t>(whole >> 8),
              static_cast<std::uint8_t>(whole)};
  if (c == TRANSPARENT) return DARKEST_DRAWN;
  // A window is only what was painted as one, fully covered.
  if (c == WINDOW && !(has_window && a == 255)) return DARKEST_DRAWN;
  return c;
}

// Perceptual weights: the eye tells greens apart best and blues worst.
int distance(const Rgb& a, const Rgb& b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

struct WeightedColour {
  Rgb colour;
  std::size_t count;
};

int channel(const Rgb& c, int k) { return k == 0 ? c.r : k == 1 ? c.g : c.b; }

// Median cut over the weighted colours into at most `count` boxes. The box
// split next is the one whose widest channel, weighted by how many pixels it
// holds, is largest: big smooth gradients get many entries, and a small spot
// of a distinct colour still gets its own.
std::vector<Rgb> median_cut(std::vector<WeightedColour> colours, std::size_t count) {
  struct Box {
    std::size_t begin, end;
    double priority;
    int channel;
  };
  auto make_box = [&](std::size_t begin, std::size_t end) {
    Box b{begin, end, 0, 0};
    if (end - begin < 2) return b;
    std::size_t pixels = 0;
    int best = 0;
    for (int k = 0; k < 3; ++k) {
      int lo = 255, hi = 0;
      for (std::size_t i = begin; i < end; ++i) {
        lo = std::min(lo, channel(colours[i].colour, k));
        hi = std::max(hi, channel(colours[i].colour, k));
      }
      if (hi - lo > best) best = hi - lo, b.channel = k;
    }
    for (std::size_t i = begin; i < end; ++i) pixels += colours[i].count;
    b.priority = best * std::sqrt(static_cast<double>(pixels));
    return b;
  };
  std::vector<Box> boxes{make_box(0, colours.size())};
  while (boxes.size() < count) {
    std::size_t chosen = boxes.size();
    for (std::size_t i = 0; i < boxes.size(); ++i)
      if (boxes[i].priority > 0 && (chosen == boxes.size() || boxes[i].priority > boxes[chosen].priority)) chosen = i;
    if (chosen == boxes.size()) break;
    const Box b = boxes[chosen];
    std::sort(colours.begin() + static_cast<std::ptrdiff_t>(b.begin), colours.begin() + static_cast<std::ptrdiff_t>(b.end),
              [&](const WeightedColour& x, const WeightedColour& y) {
                const int cx = channel(x.colour, b.channel), cy = channel(y.colour, b.channel);
                return cx != cy ? cx < cy : key(x.colour) < key(y.colour);
              });
    std::size_t total = 0;
    for (std::size_t i = b.begin; i < b.end; ++i) total += colours[i].count;
    std::size_t half = 0, split = b.begin;
    while (split < b.end - 1 && half + colours[split].count <= total / 2) half += colours[split++].count;
    if (split == b.begin) split = b.begin + 1;
    boxes[chosen] = make_box(b.begin, split);
    boxes.push_back(make_box(split, b.end));
  }
  std::vector<Rgb> palette;
  for (const Box& b : boxes) {
    double r = 0, g = 0, bl = 0, w = 0;
    for (std::size_t i = b.begin; i < b.end; ++i) {
      const double weight = static_cast<double>(colours[i].count);
      r += colours[i].colour.r * weight, g += colours[i].colour.g * weight, bl += colours[i].colour.b * weight;
      w += weight;
    }
    palette.push_back({static_cast<std::uint8_t>(r / w + 0.5), static_cast<std::uint8_t>(g / w + 0.5),
                       static_cast<std::uint8_t>(bl / w + 0.5)});
  }
  return palette;
}

// The palette entry nearest to `c` among those from `first` on, or its exact entry anywhere.
std::size_t nearest(const std::vector<Rgb>& palette, std::size_t first, const Rgb& c) {
  std::size_t best = first;
  int best_distance = -1;
  for (std::size_t p = 0; p < palette.size(); ++p) {
    if (palette[p] == c) return p;
    if (p < first) continue;
    const int d = distance(palette[p], c);
    if (best_distance < 0 || d < best_distance) best = p, best_distance = d;
  }
  return best;
}

// A few rounds of moving each free entry to the mean of the colours nearest
// to it: median cut's boxes are coarse, this settles the entries where the
// colours really are. Reserved entries stay, but still take their neighbours.
void refine(std::vector<Rgb>& palette, std::size_t first_free, std::size_t first_movable,
            const std::vector<WeightedColour>& colours) {
  for (int round = 0; round < 6; ++round) {
    std::vector<std::array<double, 4>> sums(palette.size(), {0, 0, 0, 0});
    for (const WeightedColour& wc : colours) {
      auto& s = sums[nearest(palette, first_free, wc.colour)];
      const double w = static_cast<double>(wc.count);
      s[0] += wc.colour.r * w, s[1] += wc.colour.g * w, s[2] += wc.colour.b * w, s[3] += w;
    }
    bool moved = false;
    for (std::size_t p = first_movable; p < palette.size(); ++p) {
      if (sums[p][3] == 0) continue;
      Rgb mean{static_cast<std::uint8_t>(sums[p][0] / sums[p][3] + 0.5),
               static_cast<std::uint8_t>(sums[p][1] / sums[p][3] + 0.5),
               static_cast<std::uint8_t>(sums[p][2] / sums[p][3] + 0.5)};
      if (mean == TRANSPARENT || mean == WINDOW) mean = DARKEST_DRAWN;
      if (!(mean == palette[p])) palette[p] = mean, moved = true;
    }
    if (!moved) break;
  }
}

}  // namespace

IndexedImage reduce_to_palette(const std::vector<std::uint32_t>& argb, int width, int height,
                               const BitmapOptions& options) {
  IndexedImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height, 0);

  std::vector<std::optional<Rgb>> drawn(argb.size());
  std::map<std::uint32_t, std::size_t> counts;
  for (std::size_t i = 0; i < argb.size(); ++i) {
    drawn[i] = drawn_colour(argb[i], options.has_window);
    if (drawn[i]) ++counts[key(*drawn[i])];
  }

  // Entry 0 is transparency, then the window, then the exact colours: these
  // entries are fixed, and only a pixel of exactly their colour uses the
  // transparent and window entries.
  std::vector<Rgb> palette{TRANSPARENT};
  if (options.has_window) palette.push_back(WINDOW);
  const std::size_t first_free = palette.size();
  for (const Rgb& c : options.exact_colours) {
    if (c == TRANSPARENT || c == WINDOW) continue;  // never a drawn colour of its own
    if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
  }
  if (palette.size() > 256) throw std::invalid_argument("more exact colours than a palette holds");
  const std::size_t first_movable = palette.size();

  std::vector<WeightedColour> free_colours;
  for (const auto& [k, n] : counts) {
    const Rgb c = colour_of_key(k);
    if (std::find(palette.begin(), palette.end(), c) == palette.end()) free_colours.push_back({c, n});
  }
  const std::size_t room = 256 - palette.size();
  if (free_colours.size() <= room) {
    for (const WeightedColour& fc : free_colours) palette.push_back(fc.colour);
  } else {
    for (Rgb c : median_cut(free_colours, room)) {
      if (c == TRANSPARENT || c == WINDOW) c = DARKEST_DRAWN;
      palette.push_back(c);
    }
    refine(palette, first_free, first_movable, free_colours);
  }

  std::map<std::uint32_t, std::uint8_t> index_of;
  for (const auto& [k, n] : counts)
    index_of[k] = static_cast<std::uint8_t>(nearest(palette, first_free, colour_of_key(k)));
  for (std::size_t i = 0; i < argb.size(); ++i)
    if (drawn[i]) image.pixels[i] = index_of.at(key(*drawn[i]));
  palette.resize(256, TRANSPARENT);
  image.palette = std::move(palette);
  return image;
}

std::vector<std::uint8_t> device_independent_bitmap(const IndexedImage& image) {
  std::array<std::uint32_t, host::PALETTE_ENTRIES> palette{};
  for (std::size_t i = 0; i < palette.size() && i < image.palette.size(); ++i) {
    const Rgb& c = image.palette[i];
    palette[i] = static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b;
  }
  return host::encode_dib(image.width, image.height, palette, image.pixels);
}

std::vector<std::uint8_t> bitmap_file(const std::vector<std::uint8_t>& dib) { return host::bitmap_file(dib); }

}  // namespace art
