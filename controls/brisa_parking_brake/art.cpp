#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace brisa_parking_brake;

namespace {

constexpr Point PIVOT_CENTRE = pixel_centre(PIVOT);
constexpr double PIVOT_RADIUS = 8;
constexpr double BOSS_RADIUS = 15;
constexpr Rgb PIVOT_RED{110, 18, 16};
constexpr Rgb HANDLE_RED{200, 30, 24};

// The handle as one bar through the pivot, turned clockwise by `turn`
// degrees from level: a rounded red bar lettered PARKING on one arm and
// BRAKE on the other, a boss round the pivot, and the pivot hole left open
// so that the pin of the background shows through it.
void handle(cairo_t* cr, double turn) {
  constexpr double L = HANDLE_HALF_LENGTH, W = HANDLE_HALF_WIDTH;
  cairo_save(cr);
  cairo_translate(cr, PIVOT_CENTRE.x, PIVOT_CENTRE.y);
  cairo_rotate(cr, radians(turn));

  // A dark outline, then the painted bar, lit across its width from above.
  rounded_rectangle(cr, -L - 1.5, -W - 1.5, 2 * L + 3, 2 * W + 3, W + 1.5);
  set_source(cr, shade(HANDLE_RED, 0.3));
  cairo_fill(cr);
  rounded_rectangle(cr, -L, -W, 2 * L, 2 * W, W);
  cairo_pattern_t* paint = cairo_pattern_create_linear(0, -W, 0, W);
  cairo_pattern_add_color_stop_rgb(paint, 0.0, 0.98, 0.42, 0.36);
  cairo_pattern_add_color_stop_rgb(paint, 0.35, HANDLE_RED.r / 255.0, HANDLE_RED.g / 255.0, HANDLE_RED.b / 255.0);
  cairo_pattern_add_color_stop_rgb(paint, 1.0, 0.45, 0.06, 0.05);
  cairo_set_source(cr, paint);
  cairo_fill(cr);
  cairo_pattern_destroy(paint);

  // Finger grooves across the grip ends.
  for (double side : {-1.0, 1.0})
    for (int i = 0; i < 3; ++i) {
      const double x = side * (L - 8 - 5 * i);
      cairo_move_to(cr, x, -W + 6);
      cairo_line_to(cr, x, W - 6);
    }
  set_source(cr, shade(HANDLE_RED, 0.45));
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);

  const TextStyle lettering{.size = 15, .colour = DIAL_WHITE, .face = "DejaVu Sans Condensed"};
  const double arm_middle = (BOSS_RADIUS + L - 22) / 2;
  text_centred(cr, {-arm_middle, 0}, "PARKING", lettering);
  text_centred(cr, {arm_middle, 0}, "BRAKE", lettering);

  // The boss round the pivot, and the pivot hole through it.
  circle(cr, {0, 0}, BOSS_RADIUS);
  cairo_pattern_t* boss = cairo_pattern_create_radial(-5, -5, 2, 0, 0, BOSS_RADIUS);
  cairo_pattern_add_color_stop_rgb(boss, 0.0, 0.95, 0.35, 0.30);
  cairo_pattern_add_color_stop_rgb(boss, 1.0, 0.40, 0.05, 0.04);
  cairo_set_source(cr, boss);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(boss);
  set_source(cr, shade(HANDLE_RED, 0.3));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  cairo_restore(cr);
  clear_circle(cr, PIVOT_CENTRE, PIVOT_RADIUS);
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  // Only the pivot pin: the handle is drawn over it in either position.
  art.bitmap(BACKGROUND_BITMAP, GAUGE_SIZE.x, GAUGE_SIZE.y, [](cairo_t* cr) {
    circle(cr, PIVOT_CENTRE, PIVOT_RADIUS + 0.5);
    cairo_pattern_t* pin = cairo_pattern_create_radial(PIVOT_CENTRE.x - 3, PIVOT_CENTRE.y - 3, 1, PIVOT_CENTRE.x, PIVOT_CENTRE.y, PIVOT_RADIUS);
    cairo_pattern_add_color_stop_rgb(pin, 0.0, 0.62, 0.14, 0.12);
    cairo_pattern_add_color_stop_rgb(pin, 1.0, PIVOT_RED.r / 255.0 * 0.7, PIVOT_RED.g / 255.0 * 0.7, PIVOT_RED.b / 255.0 * 0.7);
    cairo_set_source(cr, pin);
    cairo_fill(cr);
    cairo_pattern_destroy(pin);
  });
  // Released: level across the middle.
  art.bitmap(HANDLE_BITMAP, GAUGE_SIZE.x, GAUGE_SIZE.y, [](cairo_t* cr) { handle(cr, 0); });
  // Set: turned steeply, from the upper left to the lower right.
  art.bitmap(HANDLE_BITMAP + 1, GAUGE_SIZE.x, GAUGE_SIZE.y, [](cairo_t* cr) { handle(cr, SET_TURN_DEGREES); });
}
