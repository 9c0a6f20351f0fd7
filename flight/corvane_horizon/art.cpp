#include <cmath>
#include <string>

#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace corvane_horizon;

namespace {

// Ball and bank pointer turn about the middle of their 133-pixel frames.
constexpr Point CENTRE{66.5, 66.5};
constexpr double WINDOW_RADIUS = 45.5;  // columns and rows 21 to 111
constexpr double WINDOW_FLOOR = 100;    // the window ends with row 99
constexpr double SCALE_INNER = 47, SCALE_OUTER = 58;
constexpr double BEZEL_INNER = 58.5, BEZEL_OUTER = 66.5;

// The ball's texture centre, which lies on the frame's centre at rest.
constexpr Point BALL_CENTRE_POINT{BALL_CENTRE.x, BALL_CENTRE.y};
constexpr double PIXELS_PER_DEGREE = PITCH_SCALE;

constexpr Rgb SKY{125, 178, 222};
constexpr Rgb LADDER_ON_SKY{20, 36, 60};
constexpr Rgb FACE = grey(24);
constexpr Rgb SYMBOL{255, 138, 24};

// A bank of b degrees turns the pointer b degrees clockwise from the top.
double bank_direction(double bank) { return 270 + bank; }

// The mount of the miniature aircraft, rising from the floor of the window.
void mount_path(cairo_t* cr) {
  cairo_move_to(cr, 50, 133);
  cairo_line_to(cr, 50, 101);
  cairo_line_to(cr, 60, 89);
  cairo_line_to(cr, 73, 89);
  cairo_line_to(cr, 83, 101);
  cairo_line_to(cr, 83, 133);
  cairo_close_path(cr);
}

// Where the ball is seen: round at the top, cut by the floor and the mount.
void window(cairo_t* cr) {
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, 133, WINDOW_FLOOR);
  cairo_clip(cr);
  window_circle(cr, CENTRE, WINDOW_RADIUS);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  mount_path(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}

void bank_scale(cairo_t* cr) {
  circle(cr, CENTRE, BEZEL_OUTER - 0.5);
  set_source(cr, grey(40));
  cairo_fill(cr);
  dial_face(cr, CENTRE, BEZEL_INNER, FACE);

  const TickStyle long_mark{.inner = SCALE_INNER, .outer = SCALE_OUTER, .width = 2.2};
  const TickStyle short_mark{.inner = SCALE_INNER + 0.5, .outer = SCALE_OUTER - 4, .width = 1.6};
  for (double bank : {30.0, 60.0}) {
    tick(cr, CENTRE, bank_direction(bank), long_mark);
    tick(cr, CENTRE, bank_direction(-bank), long_mark);
  }
  for (double bank : {10.0, 20.0}) {
    tick(cr, CENTRE, bank_direction(bank), short_mark);
    tick(cr, CENTRE, bank_direction(-bank), short_mark);
  }
  // The wings-level index: a triangle pointing down at the pointer's tip.
  triangle_mark(cr, CENTRE, bank_direction(0), SCALE_INNER + 3, 8, 9, WHITE);
}

// Sky above the horizon; below it the ground is left transparent, so that
// the dark window of the background shows through. The ladder's bars sit
// where that many degrees of pitch bring them to the miniature aircraft.
void ball(cairo_t* cr) {
  const double horizon = BALL_CENTRE_POINT.y, width = BALL_SIZE.x;
  set_source(cr, SKY);
  cairo_rectangle(cr, 0, 0, width, horizon - 1);
  cairo_fill(cr);
  // Deeper blue toward the top, as the sky darkens when climbing, deepest
  // from 90 degrees of pitch on.
  const double zenith = horizon - 90 * PIXELS_PER_DEGREE;
  cairo_pattern_t* depth = cairo_pattern_create_linear(0, zenith, 0, horizon);
  cairo_pattern_add_color_stop_rgba(depth, 0, 0.15, 0.30, 0.55, 0.55);
  cairo_pattern_add_color_stop_rgba(depth, 1, 0.15, 0.30, 0.55, 0);
  cairo_set_source(cr, depth);
  cairo_rectangle(cr, 0, 0, width, horizon - 1);
  cairo_fill(cr);
  cairo_pattern_destroy(depth);

  set_source(cr, WHITE);
  cairo_rectangle(cr, 0, horizon - 1, width, 2);
  cairo_fill(cr);

  const TextStyle figures{.size = 5.5, .bold = true, .face = "DejaVu Sans Condensed"};
  for (int pitch = -90; pitch <= 90; pitch += 5) {
    if (pitch == 0) continue;
    const bool ten = pitch % 10 == 0;
    const double y = horizon - pitch * PIXELS_PER_DEGREE;
    const double half = ten ? (pitch % 20 == 0 ? 11 : 8) : 4;
    const Rgb colour = pitch > 0 ? LADDER_ON_SKY : WHITE;
    set_source(cr, colour);
    cairo_rectangle(cr, BALL_CENTRE_POINT.x - half, y - 0.6, 2 * half, 1.2);
    cairo_fill(cr);
    if (pitch % 20 == 0) {
      const std::string label = std::to_string(std::abs(pitch) / 10);
      const TextStyle style{.size = figures.size, .colour = colour, .bold = true, .face = figures.face};
      text_centred(cr, {BALL_CENTRE_POINT.x - half - 4, y}, label, style);
      text_centred(cr, {BALL_CENTRE_POINT.x + half + 4, y}, label, style);
    }
  }
}

void ball_face(cairo_t* cr) {
  // A thin lip round the window and four screws holding the face plate.
  arc_line(cr, CENTRE, WINDOW_RADIUS + 0.8, 0, 360, 1.2, grey(70));
  for (double at : {20.0, 160.0, 200.0, 340.0}) screw(cr, polar(CENTRE, 52.5, at), 2.6, at + 40);
  window(cr);
}

// Wings across the top with the centre dot on the ball's centre, and the
// stem down to the mount.
void aircraft_symbol(cairo_t* cr) {
  const Point dot{30.5, 2.5};
  set_source(cr, SYMBOL);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 2.6);
  for (double side : {-1.0, 1.0}) {
    cairo_move_to(cr, dot.x + side * 28.5, dot.y);
    cairo_line_to(cr, dot.x + side * 9, dot.y);
    cairo_line_to(cr, dot.x + side * 5.5, dot.y + 4);
  }
  cairo_stroke(cr);
  circle(cr, dot, 2);
  cairo_fill(cr);
  cairo_move_to(cr, dot.x - 1.2, 6);
  cairo_line_to(cr, dot.x + 1.2, 6);
  cairo_line_to(cr, dot.x + 5, 40);
  cairo_line_to(cr, dot.x - 5, 40);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// The bank pointer: a triangle pointing up at the scale, at the top centre.
void bank_pointer(cairo_t* cr) {
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  set_source(cr, WHITE);
  cairo_move_to(cr, 66.5, 19);
  cairo_line_to(cr, 70, 27);
  cairo_line_to(cr, 63, 27);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// The pointer is seen over the whole disc; the dots mark 45 and 90 degrees of bank.
void bank_pointer_frame(cairo_t* cr) {
  window_circle(cr, CENTRE, 51.5);
  set_source(cr, WHITE);
  for (double bank : {-90.0, -45.0, 45.0, 90.0}) {
    circle(cr, polar(CENTRE, 53.5, bank_direction(bank)), 1.6);
    cairo_fill(cr);
  }
}

void cover(cairo_t* cr) {
  // The lower plate: the floor of the window and the mount, over the stem.
  cairo_save(cr);
  circle(cr, CENTRE, BEZEL_INNER + 0.5);
  cairo_clip(cr);
  cairo_rectangle(cr, 0, WINDOW_FLOOR, 133, 33);
  mount_path(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_pattern_t* plate = cairo_pattern_create_linear(0, 88, 0, 126);
  cairo_pattern_add_color_stop_rgb(plate, 0, 0.22, 0.22, 0.23);
  cairo_pattern_add_color_stop_rgb(plate, 1, 0.10, 0.10, 0.11);
  cairo_set_source(cr, plate);
  cairo_fill(cr);
  cairo_pattern_destroy(plate);
  cairo_move_to(cr, 60, 89.5);
  cairo_line_to(cr, 73, 89.5);
  set_source(cr, grey(95));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_restore(cr);

  bezel(cr, CENTRE, BEZEL_OUTER, BEZEL_INNER, grey(80));
  glass_glare(cr, CENTRE, BEZEL_INNER, 0.1);

  // The pitch trim knob at the lower left: its right half raises the symbol.
  const Point knob{18, 116.5};
  circle(cr, knob, 16);
  set_source(cr, grey(30));
  cairo_fill(cr);
  knurled_knob(cr, knob, 14.5, 22, grey(42));
  set_source(cr, WHITE);
  cairo_move_to(cr, knob.x, knob.y - 9);
  cairo_line_to(cr, knob.x, knob.y - 4);
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);

  // The caging legend on a small plate at the lower right.
  rounded_rectangle(cr, 98, 108, 34, 21, 3);
  set_source(cr, grey(30));
  cairo_fill(cr);
  legend(cr, {115, 118.5}, {"PULL", "TO CAGE"}, {.size = 5.5, .colour = DIAL_WHITE, .face = "DejaVu Sans Condensed"});
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  const BitmapOptions with_window{.has_window = true, .exact_colours = {}};
  const auto [w, h] = GAUGE_SIZE;
  art.bitmap(BANK_SCALE_BITMAP, w, h, [](cairo_t* cr) { bank_scale(cr); window(cr); }, with_window);
  art.bitmap(BALL_BITMAP, BALL_SIZE.x, BALL_SIZE.y, ball);
  art.bitmap(BALL_BITMAP + 1, w, h, ball_face, with_window);
  art.bitmap(AIRCRAFT_SYMBOL_BITMAP, AIRCRAFT_SYMBOL_SIZE.x, AIRCRAFT_SYMBOL_SIZE.y, aircraft_symbol);
  art.bitmap(BANK_POINTER_BITMAP, w, h, bank_pointer);
  art.bitmap(BANK_POINTER_BITMAP + 1, w, h, bank_pointer_frame, with_window);
  art.bitmap(BEZEL_BITMAP, w, h, cover);
}
