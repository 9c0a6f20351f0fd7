// Where a line or a mark lies on a drawn picture: the weighted middle of a
// colour across a short cut through it, between pixels as finely as the
// picture's soft edges allow. Points are in the gauge's own pixel edges (a
// pixel's centre is its column and row plus a half), however large the
// picture is drawn.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "image.h"

namespace testing_support {

struct At {
  double x, y;
};

// How much of a colour a drawn pixel holds, 0 to 1.
using ColourWeight = std::function<double(const host::Rgba&)>;

inline double ramp(double value, double from, double to) { return std::clamp((value - from) / (to - from), 0.0, 1.0); }

// The course pointer's and deviation bar's yellow and the like, not white.
inline double yellowness(const host::Rgba& p) { return p.a == 0 ? 0 : ramp(p.g - p.b, 30, 110); }
// Orange, as a heading bug is: red well above green.
inline double orangeness(const host::Rgba& p) { return p.a == 0 ? 0 : ramp(p.r - p.g, 60, 110); }
// White and light grey marks on a dark card.
inline double whiteness(const host::Rgba& p) { return p.a == 0 ? 0 : ramp(std::min({p.r, p.g, p.b}), 60, 180); }

// The unit vector toward `degrees`, clockwise from the right as on the screen.
inline At toward(double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  return {std::cos(a), std::sin(a)};
}
// A quarter turn clockwise from `d`.
inline At across(At d) { return {-d.y, d.x}; }

// A picture of a gauge `gauge_width` pixels wide, drawn at whatever size.
class DrawnPicture {
 public:
  DrawnPicture(const host::Image& image, int gauge_width)
      : image_(image), scale_(static_cast<double>(image.width()) / gauge_width) {}

  // The weight at a gauge point, between the four picture pixels round it.
  double weight_at(At p, const ColourWeight& weight) const {
    const double x = p.x * scale_ - 0.5, y = p.y * scale_ - 0.5;
    const double fx = std::floor(x), fy = std::floor(y);
    const double tx = x - fx, ty = y - fy;
    const auto at = [&](int px, int py) {
      if (px < 0 || py < 0 || px >= image_.width() || py >= image_.height()) return 0.0;
      return weight(image_.pixel(px, py));
    };
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    return (at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx) * (1 - ty) +
           (at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx) * ty;
  }

  // Along the cut from `centre` in direction `side`, `half` gauge pixels
  // either way: the weighted mean distance of the colour from `centre`, in
  // gauge pixels, positive toward `side`; NaN where the cut holds none.
  double middle_across(At centre, At side, double half, const ColourWeight& weight) const {
    const double step = 0.25 / scale_;
    double sum = 0, moment = 0;
    for (double t = -half; t <= half + 1e-9; t += step) {
      const double w = weight_at({centre.x + t * side.x, centre.y + t * side.y}, weight);
      sum += w, moment += w * t;
    }
    return sum > 0.5 ? moment / sum : std::nan("");
  }

 private:
  const host::Image& image_;
  double scale_;
};

}  // namespace testing_support
