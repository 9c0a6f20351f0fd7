// The samplers that resample a turned bitmap in device pixels, and the
// bounds arithmetic that limits the work to where the bitmap lands.
#pragma once

#include <cairo.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace host::sampling {

// Positions in 16.16 fixed point, in pixel units of the source; the stepping
// along a row stays within a thousandth of a pixel of the exact position.
using Fixed = std::int32_t;
constexpr double FIXED_ONE = 65536.0;
// Far enough outside any bitmap to read as transparent, within Fixed's range.
constexpr double FIXED_LIMIT = 30000.0;

struct Pixels;
// A sampler taking samples eight at a time along a row: returns how many it took.
using WideSampler = int (*)(const Pixels&, Fixed, Fixed, Fixed, Fixed, std::uint32_t*, int);

// Cairo's image backend samples turned bitmaps bilinearly on a slow general
// path (tens of nanoseconds a pixel); these samplers do the same work on
// premultiplied pixels several times faster, without a branch on what the
// pixels hold.
struct Pixels {
  const unsigned char* data;
  int width, height, stride;
  // The same pixels with each row's beside the next row's, as `pair_rows`
  // lays them out, or none: there the four pixels a sample reads are 16
  // bytes in a row.
  const unsigned char* pairs = nullptr;
  int pairs_stride = 0;
  // The eight-at-a-time sampler for these pixels, as `wide_sampler_for`
  // picks it, or none: picked once for a bitmap, it spares each row the
  // choice.
  WideSampler wide = nullptr;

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
    return bilinear(p[0], p[1], p[2], p[3], tx, ty);
  }
  if (x < -1 || y < -1 || x >= src.width || y >= src.height) return 0;
  return bilinear(src.at(x, y), src.at(x + 1, y), src.at(x, y + 1), src.at(x + 1, y + 1), tx, ty);
}

// Whether all four pixels under (u, v) lie inside the bitmap.
inline bool inside(const Pixels& src, Fixed u, Fixed v) {
  return static_cast<unsigned>(u >> 16) < static_cast<unsigned>(src.width - 1) &&
         static_cast<unsigned>(v >> 16) < static_cast<unsigned>(src.height - 1);
}

// Each pixel of rows 0 to height - 2 of `pixels` followed by the pixel below
// it: 8 bytes a pixel, 8 * width a row.
std::vector<std::uint32_t> pair_rows(const std::uint32_t* pixels, int width, int height);

// The sampler for `src`'s rows that takes eight samples at a time where the
// processor has AVX2 (chosen when the program starts), from (u, v) stepping
// by (du, dv), and returns how many it took, a multiple of eight; one that
// takes none on other processors.
WideSampler wide_sampler_for(const Pixels& src);

// Sample i's position from (u, v), stepping by (du, dv), as the samplers step.
inline Fixed stepped(Fixed start, Fixed step, int i) {
  return static_cast<Fixed>(static_cast<std::uint32_t>(start) + static_cast<std::uint32_t>(i) * static_cast<std::uint32_t>(step));
}

// `count` samples of one colour, as a ring of one colour gives them: eight
// at a time in two stores, the last few in stores overlapping those before.
inline void fill_samples(std::uint32_t* out, int count, std::uint32_t colour) {
#if defined(__SSE2__)
  if (count >= 4) {
    const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), four);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), four);
    }
    if (i + 4 <= count) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), four), i += 4;
    if (i < count) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + count - 4), four);
    return;
  }
#endif
  std::fill(out, out + count, colour);
}

// One row of `count` samples from (u, v), stepping by (du, dv); every
// sample's four pixels inside the bitmap. Several at a time in 16-bit lanes,
// with the same arithmetic as `bilinear`, so the pixels are the same. Where
// `out` has room for `spare` more and the samples after the row lie inside
// too, the last few are taken with the eight-at-a-time sampler, some past the
// row's end: cheaper than one or two at a time.
inline void sample_row_inside(const Pixels& src, Fixed u, Fixed v, Fixed du, Fixed dv, std::uint32_t* out, int count,
                              int spare = 0) {
  int wide = count;
  if (count % 8 != 0 && spare >= 7) {
    const int up = (count + 7) / 8 * 8;
    if (inside(src, stepped(u, du, up - 1), stepped(v, dv, up - 1))) wide = up;
  }
  int i = wide >= 8 ? (src.wide ? src.wide : wide_sampler_for(src))(src, u, v, du, dv, out, wide) : 0;
  if (i >= count) return;
  u += i * du, v += i * dv;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(256);
  auto corners = [&src](Fixed pu, Fixed pv, __m128i& top, __m128i& bottom) {
    const unsigned char* at = src.data + (pv >> 16) * src.stride + 4 * (pu >> 16);
    top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
    bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + src.stride));
  };
  // A row pair p0 p1 in 16-bit lanes weighed (256 - t) and t, summed: the
  // blend in the low four lanes.
  auto across = [&](__m128i pair, int t) {
    const __m128i weights = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - t)), _mm_set1_epi16(static_cast<short>(t)));
    const __m128i weighed = _mm_mullo_epi16(_mm_unpacklo_epi8(pair, zero), weights);
    return _mm_srli_epi16(_mm_add_epi16(weighed, _mm_srli_si128(weighed, 8)), 8);
  };
  for (; i + 2 <= count; i += 2, u += 2 * du, v += 2 * dv) {
    const Fixed u1 = u + du, v1 = v + dv;
    __m128i top0, bottom0, top1, bottom1;
    corners(u, v, top0, bottom0);
    corners(u1, v1, top1, bottom1);
    const int tx0 = (u >> 8) & 0xFF, tx1 = (u1 >> 8) & 0xFF, ty0 = (v >> 8) & 0xFF, ty1 = (v1 >> 8) & 0xFF;
    const __m128i top = _mm_unpacklo_epi64(across(top0, tx0), across(top1, tx1));
    const __m128i bottom = _mm_unpacklo_epi64(across(bottom0, tx0), across(bottom1, tx1));
    const __m128i down = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(ty0)), _mm_set1_epi16(static_cast<short>(ty1)));
    const __m128i blended =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_sub_epi16(full, down)), _mm_mullo_epi16(bottom, down)), 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(blended, zero));
  }
#endif
  for (; i < count; ++i, u += du, v += dv) {
    const unsigned char* at = src.data + (v >> 16) * src.stride + 4 * (u >> 16);
    std::uint32_t p[4];
    std::memcpy(p, at, 8);
    std::memcpy(p + 2, at + src.stride, 8);
    out[i] = bilinear(p[0], p[1], p[2], p[3], static_cast<std::uint32_t>(u >> 8) & 0xFF, static_cast<std::uint32_t>(v >> 8) & 0xFF);
  }
}

// A row of samples: the stretch whose pixels all lie inside the bitmap
// without a test per pixel, the few at its ends with one. `out` may have room
// for `spare` samples more, which may be written over. Kept out of line: the
// rows that need it are few, and the others' path stays short.
[[gnu::noinline]] inline void sample_row_bilinear_at_edges(const Pixels& src, Fixed u, Fixed v, Fixed du, Fixed dv,
                                                           std::uint32_t* out, int count, int spare) {
  int first = 0;
  for (; first < count && !inside(src, stepped(u, du, first), stepped(v, dv, first)); ++first)
    out[first] = sample_bilinear(src, stepped(u, du, first), stepped(v, dv, first));
  int last = count;
  while (last > first && !inside(src, stepped(u, du, last - 1), stepped(v, dv, last - 1))) --last;
  sample_row_inside(src, stepped(u, du, first), stepped(v, dv, first), du, dv, out + first, last - first,
                    spare + (count - last));
  for (int i = last; i < count; ++i) out[i] = sample_bilinear(src, stepped(u, du, i), stepped(v, dv, i));
}

// The same. Most rows of a turned bitmap lie inside it from end to end, up to
// the next multiple of eight samples: those are taken eight at a time in one
// call, without the tests at the ends. So are stretches shorter than eight,
// as across a pointer's thin tail, where the row has room past them: eight
// samples at once cost less than a few tested one by one.
inline void sample_row_bilinear(const Pixels& src, Fixed u, Fixed v, Fixed du, Fixed dv, std::uint32_t* out, int count,
                                int spare = 0) {
  if (src.wide && count > 0 && inside(src, u, v)) {
    // The positions lie on a line: with its ends inside the bitmap, all do.
    const int wide = (count + 7) & ~7;
    if (wide - count <= spare && inside(src, stepped(u, du, wide - 1), stepped(v, dv, wide - 1)) &&
        src.wide(src, u, v, du, dv, out, wide) == wide)
      return;
  }
  sample_row_bilinear_at_edges(src, u, v, du, dv, out, count, spare);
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

// floor, ceil and lround of numbers well within a 64-bit integer's range,
// without the library calls they are on a processor without SSE4.1: a row's
// limits and first position take a few each.
inline double floor_of(double x) {
  const auto whole = static_cast<double>(static_cast<std::int64_t>(x));
  return whole > x ? whole - 1 : whole;
}
inline double ceil_of(double x) {
  const auto whole = static_cast<double>(static_cast<std::int64_t>(x));
  return whole < x ? whole + 1 : whole;
}
// Halves away from zero; x less whole part is exact below 2^52.
inline std::int64_t lround_of(double x) {
  const auto whole = static_cast<std::int64_t>(x);
  const double part = x - static_cast<double>(whole);
  return whole + (part >= 0.5) - (part <= -0.5);
}

// A position in the bitmap's pixels as the samplers step it, held within
// FIXED_LIMIT; not a number lands on 0, as the library's rounding leaves it.
inline Fixed fixed_of(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<Fixed>(lround_of(std::clamp(value, -FIXED_LIMIT, FIXED_LIMIT) * FIXED_ONE));
}

// Both coordinates of a position as fixed_of has them, worked out side by
// side: once for every row of a turned bitmap.
inline std::pair<Fixed, Fixed> fixed_of(double u, double v) {
#if defined(__SSE2__)
  const __m128d both = _mm_set_pd(v, u);
  const __m128d limited =
      _mm_mul_pd(_mm_min_pd(_mm_max_pd(both, _mm_set1_pd(-FIXED_LIMIT)), _mm_set1_pd(FIXED_LIMIT)), _mm_set1_pd(FIXED_ONE));
  // Whole parts toward naught, then one more away from it from half a unit.
  const __m128i whole = _mm_cvttpd_epi32(limited);
  const __m128d part = _mm_sub_pd(limited, _mm_cvtepi32_pd(whole));
  const __m128d up = _mm_cmpge_pd(part, _mm_set1_pd(0.5)), down = _mm_cmple_pd(part, _mm_set1_pd(-0.5));
  const __m128d unset = _mm_cmpunord_pd(both, both);
  // Each 64-bit mask's low half, into the 32-bit lane of its whole part.
  auto halves = [](__m128d mask) { return _mm_shuffle_epi32(_mm_castpd_si128(mask), _MM_SHUFFLE(3, 3, 2, 0)); };
  const __m128i rounded = _mm_add_epi32(_mm_sub_epi32(whole, halves(up)), halves(down));
  const __m128i result = _mm_andnot_si128(halves(unset), rounded);
  return {_mm_cvtsi128_si32(result), _mm_cvtsi128_si32(_mm_shuffle_epi32(result, _MM_SHUFFLE(1, 1, 1, 1)))};
#else
  return {fixed_of(u), fixed_of(v)};
#endif
}

// steps_within for the rows of a turned bitmap one after another, each row's
// start `per_row` on from the last: the limits move by an addition a row in
// place of two divisions. Where a limit comes near a whole number, close
// enough for the sum's rounding to matter, or far out, the divisions decide,
// so every row's limits are exactly those steps_within gives.
class RowSteps {
 public:
  RowSteps(double lo, double hi, double step, double per_row, int count)
      : lo_(lo), hi_(hi), step_(step), per_row_(-per_row / step), well_within_lo_(lo + 1e-3), well_within_hi_(hi - 1e-3),
        count_(count), stepped_(std::abs(step) >= 1e-3 && std::abs(per_row_) < 1e4) {}

  // Whether a position lies well within the limits: a row whose ends both do
  // lies within them all along.
  bool holds(double position) const { return position >= well_within_lo_ && position < well_within_hi_; }

  // The limits of a row that starts at `start`, worked out for it alone.
  std::pair<int, int> limits(double start) const { return steps_within(lo_, hi_, start, step_, count_); }

  // Steps on past a row whose limits are not needed.
  void pass() {
    if (rows_ > 0) a_ += per_row_, ++rows_;
  }

  // The limits of the next row, which starts at `start`.
  // Inlined into the row loops it steps: called for every row.
  [[gnu::always_inline]] std::pair<int, int> next(double start) {
    if (!stepped_ || !(std::abs(start) < 1e5)) {
      rows_ = 0;
      return steps_within(lo_, hi_, start, step_, count_);
    }
    if (rows_++ > 0) {
      // The other limit lies the same distance on from the first in every
      // row: stepping one alone keeps the two from being read back as a pair
      // of what was just written as two.
      a_ += per_row_;
      const double b = a_ + apart_;
      if (std::abs(a_) < 1e5 && std::abs(b) < 1e5) {
        // Neither limit near a whole number: their floors give the row's
        // limits, and the ceiling is the floor and one.
        const double floor_a = floor_of(a_), floor_b = floor_of(b);
        const double part_a = a_ - floor_a, part_b = b - floor_b;
        if (part_a >= 1e-4 && part_a <= 1 - 1e-4 && part_b >= 1e-4 && part_b <= 1 - 1e-4) {
          const bool ascending = apart_ >= 0;
          const double first = std::max(0.0, (ascending ? floor_a : floor_b) - 1);
          const double last = std::min(double(count_), (ascending ? floor_b : floor_a) + 2);
          return first < last ? std::make_pair(int(first), int(last)) : std::make_pair(0, 0);
        }
      }
    }
    a_ = (lo_ - start) / step_;
    const double exact_b = (hi_ - start) / step_;
    apart_ = exact_b - a_;
    double a = a_, b = exact_b;
    if (a > b) std::swap(a, b);
    const double first = std::max(0.0, floor_of(a) - 1), last = std::min(double(count_), ceil_of(b) + 1);
    return first < last ? std::make_pair(int(first), int(last)) : std::make_pair(0, 0);
  }

 private:
  double lo_, hi_, step_, per_row_, well_within_lo_, well_within_hi_;
  int count_;
  bool stepped_;
  int rows_ = 0;
  double a_ = 0, apart_ = 0;
};

// A ring about the point a bitmap turns on, such as a compass card's plain
// middle or its band between the numbers and the marks, within which every
// pixel a sample can read is of one colour: a sample whose position lies in
// it comes out as that colour exactly, without being worked out. Distances
// in the bitmap's pixels, pixel edges at whole numbers.
struct Ring {
  double inner, outer;
  std::uint32_t colour;
};

// The widest rings of one colour that is not transparent, each at least a
// few pixels across and at most MOST_RINGS of them, innermost first, of a
// bitmap of premultiplied pixels about (x, y); everything outside it
// transparent.
constexpr int MOST_RINGS = 8;
std::vector<Ring> uniform_rings(const std::uint32_t* pixels, int width, int height, int stride, double x, double y);

// A stretch of a row's samples, from step `first` to before `last`, that all
// come out as one colour.
struct Fill {
  int first, last;
  std::uint32_t colour;
};

// Where rows of positions, each stepping by (dx, dy), cross a bitmap's rings
// of one colour: what is worked out once for all of them is kept.
class RingCrossings {
 public:
  RingCrossings(const std::vector<Ring>& rings, double dx, double dy)
      : rings_(rings), dx_(dx), dy_(dy), a_(dx * dx + dy * dy), per_a_(a_ > 1e-12 ? 1 / a_ : 0) {
    for (std::size_t i = 0; i < rings.size() && i < MOST_RINGS; ++i) {
      // A hundredth of a pixel kept clear of each edge against rounding.
      const double inner = rings[i].inner > 0 ? rings[i].inner + 0.01 : 0, outer = rings[i].outer - 0.01;
      inner_[i] = inner > 0 ? a_ * inner * inner : -1;
      outer_[i] = a_ * std::min(outer * outer, 1e30);
      widest_ = std::max(widest_, outer_[i]);
    }
  }

  // Whether a row through (x, y), relative to the rings' centre, crosses
  // any of them: as `fills` finds, from the same positions; a row past the
  // outermost has no fills.
  bool crossed(double x, double y) const {
    const double half_b = x * dx_ + y * dy_;
    return per_a_ != 0 && half_b * half_b - a_ * (x * x + y * y) + widest_ > 0;
  }

  // The fills of a row of `count` steps from (x, y), relative to the rings'
  // centre, in order of their steps; returns how many, at most 2 * MOST_RINGS.
  int fills(double x, double y, int count, Fill* fills) const {
    if (per_a_ == 0) return 0;
    const double half_b = x * dx_ + y * dy_, nearest = half_b * half_b - a_ * (x * x + y * y);
    auto range = [count](double from, double to) {
      return std::make_pair(static_cast<int>(ceil_of(std::clamp(from, 0.0, double(count)))),
                            static_cast<int>(floor_of(std::clamp(to + 1, 0.0, double(count)))));
    };
    int found = 0;
    auto add = [&](std::pair<int, int> steps, std::uint32_t colour) {
      if (steps.first >= steps.second) return;
      int at = found++;
      for (; at > 0 && fills[at - 1].first > steps.first; --at) fills[at] = fills[at - 1];
      fills[at] = {steps.first, steps.second, colour};
    };
    const std::size_t count_of_rings = std::min<std::size_t>(rings_.size(), MOST_RINGS);
    for (std::size_t i = 0; i < count_of_rings; ++i) {
      // The row crosses a circle of radius r where its step is
      // (-half_b +- sqrt(half_b^2 - a (|p|^2 - r^2))) / a.
      const double outer = nearest + outer_[i];
      if (!(outer > 0)) continue;
      const double outer_root = std::sqrt(outer);
      const double from = (-half_b - outer_root) * per_a_, to = (-half_b + outer_root) * per_a_;
      const double inner = nearest + inner_[i];
      if (inner_[i] > 0 && inner > 0) {
        const double inner_root = std::sqrt(inner);
        add(range(from, (-half_b - inner_root) * per_a_), rings_[i].colour);
        add(range((-half_b + inner_root) * per_a_, to), rings_[i].colour);
      } else {
        add(range(from, to), rings_[i].colour);
      }
    }
    return found;
  }

 private:
  const std::vector<Ring>& rings_;
  double dx_, dy_, a_, per_a_;
  double inner_[MOST_RINGS] = {}, outer_[MOST_RINGS] = {};
  double widest_ = -HUGE_VAL;  // the outermost ring's outer_
};

// A box of sample positions whose whole parts run from (x1, y1) to before
// (x2, y2), in a bitmap's pixels with their centres at whole numbers: a
// bilinear sample there reads pixels from (x1, y1) to (x2, y2), both included.
struct Cell {
  int x1, y1, x2, y2;
};

// Boxes of positions, no two sharing one, that hold every sample that can
// read a pixel that is not transparent: a thin or scattered bitmap, a needle
// with a hub and arrowheads or a pointer with a row of dots, is sampled over
// little more than what it shows; at most MOST_CELLS of them. Empty where
// one box round all of it does about as well.
constexpr std::size_t MOST_CELLS = 32;
std::vector<Cell> cells_of(const std::uint32_t* pixels, int width, int height, int stride);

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
