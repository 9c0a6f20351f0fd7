// Where the rows of a turned bitmap start and stop: the steps of a row that
// lie within limits, worked out row after row, the positions the samplers
// step from, and boxes in device pixels.
#pragma once

#include <cairo.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "sampler.h"

namespace host::sampling {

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

// A box in device pixels round the points a matrix carries there.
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
