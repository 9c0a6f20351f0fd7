// The samplers that resample a turned bitmap in device pixels, and the
// bounds arithmetic that limits the work to where the bitmap lands.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace host::sampling {

// Cairo's image backend samples turned bitmaps bilinearly on a slow general
// path (tens of nanoseconds a pixel); these samplers do the same work on
// premultiplied pixels several times faster.
struct Pixels {
  const unsigned char* data;
  int width, height, stride;

  std::uint32_t at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    std::uint32_t p;
    std::memcpy(&p, data + y * stride + 4 * x, sizeof p);
    return p;
  }
};

// A pixel's four channels spread into 16-bit lanes of one word, so that one
// multiplication weighs them all: blue, red, green, alpha from the bottom.
inline std::uint64_t spread(std::uint32_t p) {
  return (p & 0x00FF00FFu) | (static_cast<std::uint64_t>(p & 0xFF00FF00u) << 24);
}

inline std::uint32_t gather(std::uint64_t lanes) {
  return static_cast<std::uint32_t>((lanes & 0x00FF00FFu) | ((lanes >> 24) & 0xFF00FF00u));
}

// Weight t of 256 on b; every lane stays below 0xFF00, so none carries.
inline std::uint64_t blend(std::uint64_t a, std::uint64_t b, std::uint64_t t) {
  return ((a * (256 - t) + b * t) >> 8) & 0x00FF00FF00FF00FFull;
}

inline std::uint32_t bilinear(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11, std::uint32_t tx,
                       std::uint32_t ty) {
  return gather(blend(blend(spread(p00), spread(p10), tx), blend(spread(p01), spread(p11), tx), ty));
}

// Positions in 16.16 fixed point, in pixel units of the source; the stepping
// along a row stays within a thousandth of a pixel of the exact position.
using Fixed = std::int32_t;
constexpr double FIXED_ONE = 65536.0;
// Far enough outside any bitmap to read as transparent, within Fixed's range.
constexpr double FIXED_LIMIT = 30000.0;

// (u, v) with pixel centres at whole numbers.
inline std::uint32_t sample_bilinear(const Pixels& src, Fixed u, Fixed v) {
  const int x = u >> 16, y = v >> 16;
  const auto tx = static_cast<std::uint32_t>(u >> 8) & 0xFF, ty = static_cast<std::uint32_t>(v >> 8) & 0xFF;
  if (static_cast<unsigned>(x) < static_cast<unsigned>(src.width - 1) &&
      static_cast<unsigned>(y) < static_cast<unsigned>(src.height - 1)) {
    const unsigned char* row = src.data + y * src.stride + 4 * x;
    std::uint32_t p[4];
    std::memcpy(p, row, 8);
    std::memcpy(p + 2, row + src.stride, 8);
    // Most of a dial is one colour: nothing to weigh there.
    if (p[0] == p[1] && p[0] == p[2] && p[0] == p[3]) return p[0];
    return bilinear(p[0], p[1], p[2], p[3], tx, ty);
  }
  if (x < -1 || y < -1 || x >= src.width || y >= src.height) return 0;
  return bilinear(src.at(x, y), src.at(x + 1, y), src.at(x, y + 1), src.at(x + 1, y + 1), tx, ty);
}

// (u, v) with pixel edges at whole numbers.
inline std::uint32_t sample_nearest(const Pixels& src, Fixed u, Fixed v) { return src.at(u >> 16, v >> 16); }

// The steps i in [0, count) for which lo <= start + i * step < hi, widened by
// a step each way: the samplers themselves test exactly.
inline std::pair<int, int> steps_within(double lo, double hi, double start, double step, int count) {
  if (std::abs(step) < 1e-9) return start >= lo && start < hi ? std::make_pair(0, count) : std::make_pair(0, 0);
  double a = (lo - start) / step, b = (hi - start) / step;
  if (a > b) std::swap(a, b);
  const double first = std::max(0.0, std::floor(a) - 1), last = std::min(double(count), std::ceil(b) + 1);
  return first < last ? std::make_pair(int(first), int(last)) : std::make_pair(0, 0);
}

struct Bounds {
  double x1 = HUGE_VAL, y1 = HUGE_VAL, x2 = -HUGE_VAL, y2 = -HUGE_VAL;

  void add(const cairo_matrix_t& m, double x, double y) {
    cairo_matrix_transform_point(&m, &x, &y);
    x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
  }
  void add_box(const cairo_matrix_t& m, double x, double y, double w, double h) {
    add(m, x, y), add(m, x + w, y), add(m, x, y + h), add(m, x + w, y + h);
  }
  void intersect(const Bounds& o) {
    x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1), x2 = std::min(x2, o.x2), y2 = std::min(y2, o.y2);
  }
};

}  // namespace host::sampling
