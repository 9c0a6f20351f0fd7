// The turn and bank indicator: a round dark face with one white index mark
// where the pointer stands at wings level, the inclinometer tube across the
// lower part with its two reference lines either side of the ball at rest,
// a broad white turn pointer, a black ball and the red OFF flag.
#include <cmath>

#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace brisa_turn_slip;

namespace {

const Calibration TURN(TURN_POINTER_AT, TURN_SCALE);
constexpr Point PIVOT = pixel_centre(TURN_POINTER_AT);
constexpr double FACE_RADIUS = 146;

// The ball's centre at rest, and how far it runs at full scale (127 units).
constexpr Point BALL_REST{BALL_AT.x + BALL_SIZE.x / 2.0, BALL_AT.y + BALL_SIZE.y / 2.0};
constexpr double BALL_RADIUS = 13.5;
constexpr double FULL_SCALE_TRAVEL = 127 * BALL_SCALE;

// The tube: a shallow arc, lowest at its middle, whose bore holds the ball's
// straight path from end to end.
constexpr double TUBE_HALF_LENGTH = FULL_SCALE_TRAVEL + BALL_RADIUS + 8;
constexpr double TUBE_BEND_RADIUS = 250;
constexpr double TUBE_BORE = 20;  // half the inside height
constexpr double TUBE_WALL = 3;

// The tube's middle line at x: the arc's sag is split about the ball's path.
double tube_middle_y(double x) {
  const double sag = TUBE_HALF_LENGTH * TUBE_HALF_LENGTH / (2 * TUBE_BEND_RADIUS);
  const double dx = x - BALL_REST.x;
  const double drop = TUBE_BEND_RADIUS - std::sqrt(TUBE_BEND_RADIUS * TUBE_BEND_RADIUS - dx * dx);
  return BALL_REST.y + sag / 2 - drop;
}

void tube_path(cairo_t* cr, double half_height) {
  const int steps = 60;
  for (int i = 0; i <= steps; ++i) {
    const double x = BALL_REST.x - TUBE_HALF_LENGTH + 2 * TUBE_HALF_LENGTH * i / steps;
    i == 0 ? cairo_move_to(cr, x, tube_middle_y(x) - half_height) : cairo_line_to(cr, x, tube_middle_y(x) - half_height);
  }
  for (int i = steps; i >= 0; --i) {
    const double x = BALL_REST.x - TUBE_HALF_LENGTH + 2 * TUBE_HALF_LENGTH * i / steps;
    cairo_line_to(cr, x, tube_middle_y(x) + half_height);
  }
  cairo_close_path(cr);
}

void inclinometer_tube(cairo_t* cr) {
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  tube_path(cr, TUBE_BORE + TUBE_WALL);
  set_source(cr, grey(70));
  cairo_fill(cr);
  tube_path(cr, TUBE_BORE);
  cairo_pattern_t* glass = cairo_pattern_create_linear(0, BALL_REST.y - TUBE_BORE, 0, BALL_REST.y + TUBE_BORE);
  cairo_pattern_add_color_stop_rgb(glass, 0, 0.95, 0.95, 0.90);
  cairo_pattern_add_color_stop_rgb(glass, 0.6, 0.84, 0.84, 0.78);
  cairo_pattern_add_color_stop_rgb(glass, 1, 0.66, 0.66, 0.60);
  cairo_set_source(cr, glass);
  cairo_fill(cr);
  cairo_pattern_destroy(glass);
  // The two reference lines, just clear of the ball at rest.
  set_source(cr, grey(18));
  for (double x : {BALL_REST.x - BALL_RADIUS - 2.5, BALL_REST.x + BALL_RADIUS + 2.5}) {
    cairo_rectangle(cr, x - 1.25, tube_middle_y(x) - TUBE_BORE, 2.5, 2 * TUBE_BORE);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void face(cairo_t* cr) {
  square_case(cr, 0, 0, GAUGE_SIZE.x, GAUGE_SIZE.y, 16);
  corner_screws(cr, 0, 0, GAUGE_SIZE.x, GAUGE_SIZE.y, 16, 6.5);
  bezel(cr, PIVOT, FACE_RADIUS + 9, FACE_RADIUS);
  dial_face(cr, PIVOT, FACE_RADIUS, grey(14));
  triangle_mark(cr, PIVOT, TURN.angle(0), 104, 20, 16, WHITE);
  tick(cr, PIVOT, TURN.angle(0), {.inner = 123, .outer = 138, .width = 5, .colour = WHITE});
  inclinometer_tube(cr);
  glass_glare(cr, PIVOT, FACE_RADIUS);
}

// Drawn pointing right from the pivot at (14, 16): a hub at the left end, a
// slender shaft and a broad white tip reaching 100 px out.
void turn_pointer(cairo_t* cr) {
  const Point pivot = pixel_centre(TURN_POINTER_PIVOT);
  const double tip = TURN_POINTER_SIZE.x - 1 - TURN_POINTER_PIVOT.x;
  pointer_bar(cr, pivot, 0, 50, 4.5, WHITE, false);
  cairo_move_to(cr, pivot.x + 46, pivot.y - 2.25);
  cairo_line_to(cr, pivot.x + 58, pivot.y - 7);
  cairo_line_to(cr, pivot.x + tip - 5, pivot.y - 7);
  cairo_line_to(cr, pivot.x + tip, pivot.y);
  cairo_line_to(cr, pivot.x + tip - 5, pivot.y + 7);
  cairo_line_to(cr, pivot.x + 58, pivot.y + 7);
  cairo_line_to(cr, pivot.x + 46, pivot.y + 2.25);
  cairo_close_path(cr);
  set_source(cr, WHITE);
  cairo_fill(cr);
  hub(cr, pivot, 11, grey(60));
}

void ball(cairo_t* cr) {
  const Point centre{BALL_SIZE.x / 2.0, BALL_SIZE.y / 2.0};
  circle(cr, centre, BALL_RADIUS);
  cairo_pattern_t* shine =
      cairo_pattern_create_radial(centre.x - 4, centre.y - 4, 1, centre.x, centre.y, BALL_RADIUS);
  cairo_pattern_add_color_stop_rgb(shine, 0, 0.45, 0.45, 0.45);
  cairo_pattern_add_color_stop_rgb(shine, 0.5, 0.10, 0.10, 0.10);
  cairo_pattern_add_color_stop_rgb(shine, 1, 0.05, 0.05, 0.05);
  cairo_set_source(cr, shine);
  cairo_fill(cr);
  cairo_pattern_destroy(shine);
}

// White letters OFF on a red flag, with a dark rim so it reads over the face.
void off_flag(cairo_t* cr) {
  rounded_rectangle(cr, 0, 0, OFF_FLAG_SIZE.x, OFF_FLAG_SIZE.y, 2);
  set_source(cr, shade(RED, 0.55));
  cairo_fill(cr);
  rounded_rectangle(cr, 1.5, 1.5, OFF_FLAG_SIZE.x - 3, OFF_FLAG_SIZE.y - 3, 1.5);
  set_source(cr, RED);
  cairo_fill(cr);
  text_centred(cr, {OFF_FLAG_SIZE.x / 2.0, OFF_FLAG_SIZE.y / 2.0}, "OFF", {.size = 20, .colour = WHITE});
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(FACE_BITMAP, GAUGE_SIZE.x, GAUGE_SIZE.y, face);
  art.bitmap(TURN_POINTER_BITMAP, TURN_POINTER_SIZE.x, TURN_POINTER_SIZE.y, turn_pointer);
  art.bitmap(BALL_BITMAP, BALL_SIZE.x, BALL_SIZE.y, ball);
  art.bitmap(OFF_FLAG_BITMAP, OFF_FLAG_SIZE.x, OFF_FLAG_SIZE.y, off_flag);
  art.bitmap(OFF_FLAG_BITMAP + 1, OFF_FLAG_SIZE.x, OFF_FLAG_SIZE.y, off_flag);
}
