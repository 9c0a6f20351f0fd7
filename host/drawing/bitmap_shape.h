// What the shape of a bitmap spares its resampling: rings of one colour
// about the point it turns on, and boxes round the parts of a thin or
// scattered one.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "row_limits.h"

namespace host::sampling {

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

}  // namespace host::sampling
