#include "placement.h"

#include <cmath>
#include <numbers>

namespace host {

double normalized_degrees(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  if (d >= 360.0) d -= 360.0;
  return d;
}

double screen_direction(PIXPOINT from, PIXPOINT to) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  return normalized_degrees(std::atan2(dy, dx) * 180.0 / std::numbers::pi);
}

namespace {

// Angle turned from entry a's point to entry b's, in the table's sense
// (positive clockwise), always less than a full turn.
double step_angle(double direction_a, double direction_b, bool clockwise) {
  return clockwise ? normalized_degrees(direction_b - direction_a) : -normalized_degrees(direction_a - direction_b);
}

// The turn `rate` degrees a unit makes from `from` to `value`, in [0, 360)
// where it is large. Far enough beyond a table's end the degrees themselves
// overflow, and a needle turned by infinity would point nowhere: there the
// distance is halved until its turn is finite, the turn brought within a
// circle, and doubled back one halving at a time, each doubling of an angle
// under a full turn exact. So the direction is the one the product rounded
// to a double would give had it not overflowed.
double turn_beyond_end(double rate, double value, double from) {
  const double turn = rate * (value - from);
  if (std::isfinite(turn) || !std::isfinite(rate)) return turn;
  int halvings = 0;
  double halved = turn;
  while (!std::isfinite(halved)) {
    ++halvings;
    halved = rate * (std::ldexp(value, -halvings) - std::ldexp(from, -halvings));
  }
  double angle = normalized_degrees(halved);
  for (; halvings > 0; --halvings) angle = normalized_degrees(2 * angle);
  return angle;
}

}  // namespace

double needle_angle(std::span<const NONLINEARITY> table, PIXPOINT pivot, double v) {
  if (table.empty()) return 0.0;
  const double first_direction = screen_direction(pivot, table[0].point);
  if (table.size() < 2 || !std::isfinite(v)) return first_direction;

  // Going from the first stored point to the second turns clockwise; so
  // increasing values turn clockwise when the first value is the smaller.
  const bool increasing_clockwise = table[0].value < table[1].value;

  // The entries with the greatest value not above v and the smallest not below it.
  const NONLINEARITY* below = nullptr;
  const NONLINEARITY* above = nullptr;
  const NONLINEARITY* smallest = &table[0];
  const NONLINEARITY* largest = &table[0];
  for (const NONLINEARITY& entry : table) {
    if (entry.value <= v && (!below || entry.value > below->value)) below = &entry;
    if (entry.value >= v && (!above || entry.value < above->value)) above = &entry;
    if (entry.value < smallest->value) smallest = &entry;
    if (entry.value > largest->value) largest = &entry;
  }

  // Beyond an end, continue the end step: the two smallest or two largest values.
  if (!below || !above) {
    const NONLINEARITY* end = below ? largest : smallest;
    const NONLINEARITY* neighbour = nullptr;
    for (const NONLINEARITY& entry : table) {
      if (&entry == end || entry.value == end->value) continue;
      const bool nearer = below ? (!neighbour || entry.value > neighbour->value)
                                : (!neighbour || entry.value < neighbour->value);
      if (nearer) neighbour = &entry;
    }
    const double end_direction = screen_direction(pivot, end->point);
    if (!neighbour) return end_direction;
    const NONLINEARITY* low = below ? neighbour : end;
    const NONLINEARITY* high = below ? end : neighbour;
    const double step = step_angle(screen_direction(pivot, low->point), screen_direction(pivot, high->point),
                                   increasing_clockwise);
    const double rate = step / (high->value - low->value);
    return normalized_degrees(end_direction + turn_beyond_end(rate, v, end->value));
  }

  const double below_direction = screen_direction(pivot, below->point);
  if (below == above || below->value == above->value) return below_direction;
  const double step = step_angle(below_direction, screen_direction(pivot, above->point), increasing_clockwise);
  return normalized_degrees(below_direction + step * (v - below->value) / (above->value - below->value));
}

Shift slider_shift(double x_value, double x_scale, double y_value, double y_scale) {
  return {x_value * x_scale, y_value * y_scale};
}

SpritePlacement sprite_placement(const ELEMENT_SPRITE& sprite, double x_value, double y_value, double angle_value) {
  return {{x_value * sprite.x.scale, y_value * sprite.y.scale}, angle_value * sprite.angle.scale};
}

int icon_image(double value, int images) {
  if (std::isnan(value) || images <= 1) return 0;
  const double truncated = std::trunc(value);
  if (truncated < 0) return 0;
  if (truncated > images - 1) return images - 1;
  return static_cast<int>(truncated);
}

}  // namespace host
