// How the panel turns an element callback's result into what the element
// shows: pure functions, shared by the update pass, the renderer and tests.
#pragma once

#include <span>

#include "host_panel.h"

namespace host {

// Direction from `from` to `to` in degrees clockwise from three o'clock on
// the screen (y grows downward), in [0, 360).
double screen_direction(PIXPOINT from, PIXPOINT to);

// Brings an angle into [0, 360).
double normalized_degrees(double degrees);

// The needle's direction, in degrees clockwise from three o'clock in
// [0, 360), for value v placed through its calibration table about the pivot
// at `pivot` on the background.
//
// The table's turning sense is clockwise from its first stored point to its
// second. The two entries around v are found wherever they are stored; the
// angle between their points is measured in the table's sense and may exceed
// half a turn; beyond the smallest or largest value the nearest end step's
// rate continues, round and round for any finite value however large. A
// value that is not finite points at the first stored entry.
double needle_angle(std::span<const NONLINEARITY> table, PIXPOINT pivot, double v);

struct Shift {
  double dx;
  double dy;
};

// A slider moves by value times scale along each axis (right, down).
Shift slider_shift(double x_value, double x_scale, double y_value, double y_scale);

// A sprite's texture shifts along its own axes by value times scale and turns
// counterclockwise about the frame's centre by angle value times scale.
struct SpritePlacement {
  Shift shift;
  double rotation;  // degrees counterclockwise on the screen
};
SpritePlacement sprite_placement(const ELEMENT_SPRITE& sprite, double x_value, double y_value, double angle_value);

// The icon image a value selects: truncated toward zero and held to
// 0 .. images - 1; a value that is not a number selects image 0.
int icon_image(double value, int images);

}  // namespace host
