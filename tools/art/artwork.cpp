#include "artwork.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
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

// A drawn pixel as an opaque colour, or nothing where it is mostly transparent.
bool opaque_colour(std::uint32_t pixel, Rgb& colour) {
  const unsigned a = pixel >> 24;
  if (a < 128) return false;
  auto unpremultiply = [a](unsigned c) { return static_cast<std::uint8_t>(std::min(255u, (c * 255 + a / 2) / a)); };
  colour = {unpremultiply((pixel >> 16) & 0xff), unpremultiply((pixel >> 8) & 0xff), unpremultiply(pixel & 0xff)};
  return true;
}

int distance(const Rgb& a, const Rgb& b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

std::uint32_t key(const Rgb& c) { return (static_cast<std::uint32_t>(c.r) << 16) | (c.g << 8) | c.b; }

// Median cut over the weighted colours, into at most `count` boxes.
std::vector<Rgb> median_cut(std::vector<std::pair<Rgb, std::size_t>> colours, std::size_t count) {
  struct Box {
    std::size_t begin, end;
  };
  std::vector<Box> boxes{{0, colours.size()}};
  auto channel = [](const Rgb& c, int k) { return k == 0 ? c.r : k == 1 ? c.g : c.b; };
  auto spread = [&](const Box& b, int& widest) {
    int best = -1;
    for (int k = 0; k < 3; ++k) {
      int lo = 255, hi = 0;
      for (std::size_t i = b.begin; i < b.end; ++i) {
        lo = std::min<int>(lo, channel(colours[i].first, k));
        hi = std::max<int>(hi, channel(colours[i].first, k));
      }
      if (hi - lo > best) best = hi - lo, widest = k;
    }
    return best;
  };
  while (boxes.size() < count) {
    std::size_t chosen = boxes.size();
    int chosen_spread = 0, chosen_channel = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].end - boxes[i].begin < 2) continue;
      int k = 0;
      const int s = spread(boxes[i], k);
      if (s > chosen_spread) chosen = i, chosen_spread = s, chosen_channel = k;
    }
    if (chosen == boxes.size()) break;
    Box b = boxes[chosen];
    std::sort(colours.begin() + static_cast<std::ptrdiff_t>(b.begin), colours.begin() + static_cast<std::ptrdiff_t>(b.end),
              [&](const auto& x, const auto& y) {
                const int cx = channel(x.first, chosen_channel), cy = channel(y.first, chosen_channel);
                return cx != cy ? cx < cy : key(x.first) < key(y.first);
              });
    std::size_t total = 0;
    for (std::size_t i = b.begin; i < b.end; ++i) total += colours[i].second;
    std::size_t half = 0, split = b.begin;
    while (split < b.end - 1 && half + colours[split].second <= total / 2) half += colours[split++].second;
    if (split == b.begin) split = b.begin + 1;
    boxes[chosen] = {b.begin, split};
    boxes.push_back({split, b.end});
  }
  std::vector<Rgb> palette;
  for (const Box& b : boxes) {
    double r = 0, g = 0, bl = 0, w = 0;
    for (std::size_t i = b.begin; i < b.end; ++i) {
      const double weight = static_cast<double>(colours[i].second);
      r += colours[i].first.r * weight, g += colours[i].first.g * weight, bl += colours[i].first.b * weight, w += weight;
    }
    palette.push_back({static_cast<std::uint8_t>(r / w + 0.5), static_cast<std::uint8_t>(g / w + 0.5),
                       static_cast<std::uint8_t>(bl / w + 0.5)});
  }
  return palette;
}

}  // namespace

IndexedImage reduce_to_palette(const std::vector<std::uint32_t>& argb, int width, int height,
                               const BitmapOptions& options) {
  IndexedImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height, 0);

  // A drawn colour that would read as transparent or as a window is lifted
  // to the darkest colour that reads as neither.
  constexpr Rgb darkest_drawn{2, 2, 2};
  std::vector<int> colour_of(argb.size(), -1);
  std::map<std::uint32_t, std::size_t> counts;
  for (std::size_t i = 0; i < argb.size(); ++i) {
    Rgb c;
    if (!opaque_colour(argb[i], c)) continue;
    if (c == TRANSPARENT || (c == WINDOW && !options.has_window)) c = darkest_drawn;
    colour_of[i] = static_cast<int>(key(c));
    ++counts[key(c)];
  }

  std::vector<Rgb> palette{TRANSPARENT};
  auto add_reserved = [&](const Rgb& c) {
    if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
  };
  if (options.has_window) add_reserved(WINDOW);
  for (const Rgb& c : options.exact_colours) add_reserved(c);

  std::vector<std::pair<Rgb, std::size_t>> free_colours;
  for (const auto& [k, n] : counts) {
    const Rgb c{static_cast<std::uint8_t>(k >> 16), static_cast<std::uint8_t>(k >> 8), static_cast<std::uint8_t>(k)};
    if (std::find(palette.begin(), palette.end(), c) == palette.end()) free_colours.push_back({c, n});
  }
  const std::size_t room = 256 - palette.size();
  if (free_colours.size() <= room) {
    for (const auto& fc : free_colours) palette.push_back(fc.first);
  } else {
    for (Rgb c : median_cut(free_colours, room)) {
      if (c == TRANSPARENT || c == WINDOW) c = darkest_drawn;
      palette.push_back(c);
    }
  }

  // Reserved entries are taken only by their exact colour; everything else
  // goes to the nearest free entry.
  const std::size_t first_free = 1 + (options.has_window ? 1 : 0);
  std::map<std::uint32_t, std::uint8_t> index_of;
  for (std::size_t i = 0; i < argb.size(); ++i) {
    if (colour_of[i] < 0) continue;
    const std::uint32_t k = static_cast<std::uint32_t>(colour_of[i]);
    auto found = index_of.find(k);
    if (found == index_of.end()) {
      const Rgb c{static_cast<std::uint8_t>(k >> 16), static_cast<std::uint8_t>(k >> 8), static_cast<std::uint8_t>(k)};
      std::size_t best = 0;
      int best_distance = -1;
      for (std::size_t p = 0; p < palette.size(); ++p) {
        if (palette[p] == c) { best = p; best_distance = 0; break; }
        if (p < first_free) continue;
        const int d = distance(palette[p], c);
        if (best_distance < 0 || d < best_distance) best = p, best_distance = d;
      }
      found = index_of.emplace(k, static_cast<std::uint8_t>(best)).first;
    }
    image.pixels[i] = found->second;
  }
  palette.resize(256, TRANSPARENT);
  image.palette = std::move(palette);
  return image;
}

namespace {
void put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}
}  // namespace

std::vector<std::uint8_t> device_independent_bitmap(const IndexedImage& image) {
  const std::uint32_t row_size = (static_cast<std::uint32_t>(image.width) + 3u) & ~3u;
  std::vector<std::uint8_t> out;
  put32(out, 40);                                   // information header size
  put32(out, static_cast<std::uint32_t>(image.width));
  put32(out, static_cast<std::uint32_t>(image.height));  // positive: bottom-up
  put16(out, 1);                                    // planes
  put16(out, 8);                                    // bits per pixel
  put32(out, 0);                                    // uncompressed
  put32(out, row_size * static_cast<std::uint32_t>(image.height));
  put32(out, 2835);                                 // 72 dots per inch
  put32(out, 2835);
  put32(out, 256);                                  // palette entries used
  put32(out, 0);
  for (const Rgb& c : image.palette) {
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
  for (int y = image.height - 1; y >= 0; --y) {
    const auto* row = &image.pixels[static_cast<std::size_t>(y) * image.width];
    out.insert(out.end(), row, row + image.width);
    out.resize(out.size() + (row_size - static_cast<std::uint32_t>(image.width)), 0);
  }
  return out;
}

std::vector<std::uint8_t> bitmap_file(const std::vector<std::uint8_t>& dib) {
  std::vector<std::uint8_t> out{'B', 'M'};
  put32(out, static_cast<std::uint32_t>(14 + dib.size()));
  put32(out, 0);
  put32(out, 14 + 40 + 256 * 4);  // pixels start after the headers and the palette
  out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

}  // namespace art
