// The machmeter's dial: a black face in a dark case, marks every hundredth
// from .7 to 1.3 where the pointer stands for each Mach number, and a white
// pointer with a short tail.
#include <cmath>
#include <cstdio>
#include <iterator>

#include "artwork.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double CENTRE_X = 123, CENTRE_Y = 120;  // the pointer's pivot on the dial

struct ScalePoint {
  double x, y, value;
};
// The pointer's calibration points, as the module declares them.
constexpr ScalePoint SCALE[] = {{127, 35, 0},    {151, 47, 0.7}, {200, 93, 0.8}, {185, 170, 0.9},
                                {124, 207, 1.0}, {57, 174, 1.1}, {49, 93, 1.2}};

double direction_of(const ScalePoint& p) { return std::atan2(p.y - CENTRE_Y, p.x - CENTRE_X); }

double clockwise(double from, double to) {
  double d = to - from;
  while (d < 0) d += 2 * PI;
  while (d >= 2 * PI) d -= 2 * PI;
  return d;
}

// Where the panel points the needle for a Mach number: linearly in angle
// between neighbouring points, and beyond 1.2 at the rate of the last step.
double direction_for(double mach) {
  std::size_t step = 0;
  while (step + 2 < std::size(SCALE) && mach > SCALE[step + 1].value) ++step;
  const ScalePoint& lo = SCALE[step];
  const ScalePoint& hi = SCALE[step + 1];
  const double from = direction_of(lo);
  return from + clockwise(from, direction_of(hi)) * (mach - lo.value) / (hi.value - lo.value);
}

void radial(cairo_t* cr, double angle, double inner, double outer, double width) {
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, CENTRE_X + inner * std::cos(angle), CENTRE_Y + inner * std::sin(angle));
  cairo_line_to(cr, CENTRE_X + outer * std::cos(angle), CENTRE_Y + outer * std::sin(angle));
  cairo_stroke(cr);
}

void centred_text(cairo_t* cr, const char* text, double x, double y) {
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text, &ext);
  cairo_move_to(cr, x - ext.width / 2 - ext.x_bearing, y - ext.height / 2 - ext.y_bearing);
  cairo_show_text(cr, text);
}

void draw_dial(cairo_t* cr) {
  // Case, bezel ring and face.
  cairo_arc(cr, CENTRE_X, CENTRE_Y, 112, 0, 2 * PI);
  cairo_pattern_t* bezel = cairo_pattern_create_linear(0, 0, 0, 235);
  cairo_pattern_add_color_stop_rgb(bezel, 0, 0.36, 0.37, 0.38);
  cairo_pattern_add_color_stop_rgb(bezel, 1, 0.12, 0.12, 0.13);
  cairo_set_source(cr, bezel);
  cairo_fill(cr);
  cairo_pattern_destroy(bezel);
  cairo_arc(cr, CENTRE_X, CENTRE_Y, 104, 0, 2 * PI);
  cairo_set_source_rgb(cr, 0.07, 0.07, 0.07);
  cairo_fill(cr);

  cairo_set_source_rgb(cr, 0.93, 0.93, 0.90);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // The top tick, where the pointer rests below .7.
  radial(cr, direction_for(0), 86, 101, 3);
  for (int hundredth = 70; hundredth <= 130; ++hundredth) {
    const double angle = direction_for(hundredth / 100.0);
    if (hundredth % 10 == 0)
      radial(cr, angle, 86, 101, 3);
    else if (hundredth % 5 == 0)
      radial(cr, angle, 88, 99, 2);
    else
      radial(cr, angle, 92, 99, 1.2);
  }
  // Red line at 1.2, the limit the pointer goes no further than.
  cairo_set_source_rgb(cr, 0.85, 0.1, 0.08);
  radial(cr, direction_for(1.2), 80, 103, 4);

  cairo_set_source_rgb(cr, 0.93, 0.93, 0.90);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 17);
  const char* const numerals[] = {".7", ".8", ".9", "1.0", "1.1", "1.2", "1.3"};
  for (int i = 0; i < 7; ++i) {
    const double angle = direction_for(0.7 + 0.1 * i);
    centred_text(cr, numerals[i], CENTRE_X + 68 * std::cos(angle), CENTRE_Y + 68 * std::sin(angle));
  }
  cairo_set_font_size(cr, 15);
  centred_text(cr, "MACH", CENTRE_X, CENTRE_Y + 38);
}

// Pointing right from the pivot at (35, 4): a tapered white blade, a short
// dark tail and a hub over the pivot.
void draw_pointer(cairo_t* cr) {
  constexpr double PIVOT_X = 35, AXIS_Y = 4;
  cairo_set_source_rgb(cr, 0.96, 0.96, 0.94);
  cairo_move_to(cr, PIVOT_X, AXIS_Y - 2);
  cairo_line_to(cr, 108, AXIS_Y - 1);
  cairo_line_to(cr, 118, AXIS_Y);
  cairo_line_to(cr, 108, AXIS_Y + 1);
  cairo_line_to(cr, PIVOT_X, AXIS_Y + 2);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
  cairo_rectangle(cr, 2, AXIS_Y - 2.5, PIVOT_X - 2, 5);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  cairo_arc(cr, PIVOT_X, AXIS_Y, 3, 0, 2 * PI);
  cairo_fill(cr);
}

}  // namespace

void draw_gauge_art(art::Artwork& art) {
  art.bitmap(0x1300, 235, 235, draw_dial);
  art.bitmap(0x1100, 118, 7, draw_pointer);
}
