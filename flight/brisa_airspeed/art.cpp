#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace brisa_airspeed;

namespace {

const Calibration SCALE(DIAL_CENTRE, MAIN_POINTER_SCALE);
constexpr Point PIVOT = pixel_centre(DIAL_CENTRE);

// The Mach window at the right: a printed strip behind a fixed index.
void mach_window(cairo_t* cr) {
  const double x = 194, y = 160, w = 44, h = 26;
  rounded_rectangle(cr, x - 2, y - 2, w + 4, h + 4, 2);
  set_source(cr, grey(120));
  cairo_fill(cr);
  cairo_rectangle(cr, x, y, w, h);
  set_source(cr, DIAL_WHITE);
  cairo_fill(cr);
  set_source(cr, grey(20));
  cairo_set_line_width(cr, 1);
  for (int i = 0; i < 5; ++i) {
    cairo_move_to(cr, x + 4.5 + i * 9, y + h);
    cairo_line_to(cr, x + 4.5 + i * 9, y + h - (i % 2 ? 5 : 8));
    cairo_stroke(cr);
  }
  const TextStyle strip{.size = 9.5, .colour = grey(20)};
  text_centred(cr, {x + 13.5, y + 8}, ".6", strip);
  text_centred(cr, {x + 31.5, y + 8}, ".7", strip);
  cairo_move_to(cr, x + w / 2 - 4, y + h + 2);
  cairo_line_to(cr, x + w / 2 + 4, y + h + 2);
  cairo_line_to(cr, x + w / 2, y + h - 6);
  cairo_close_path(cr);
  set_source(cr, RED);
  cairo_fill(cr);
  text_centred(cr, {x + w / 2, y + h + 11}, "MACH", {.size = 8.5, .colour = grey(210)});
}

void draw_background(cairo_t* cr) {
  square_case(cr, 0, 0, 332, 334, 16);
  // Three screws: the knob takes the lower left corner.
  for (Point at : {Point{15, 15}, Point{317, 15}, Point{317, 319}}) screw(cr, at, 6);
  bezel(cr, PIVOT, 156, 143);
  dial_face(cr, PIVOT, 143, grey(12));

  band(cr, PIVOT, 123, 132, SCALE.angle(600), SCALE.angle(650), RED);

  // Every 10 knots from 50 to 300 and every 25 beyond, longer every 50;
  // below 50 the scale is too close for marks of its own.
  const TickStyle fifty{.inner = 106, .outer = 132, .width = 3.5};
  const TickStyle minor{.inner = 120, .outer = 132, .width = 2};
  tick(cr, PIVOT, SCALE.angle(0), fifty);
  for (int knots = 50; knots <= 650; knots += 5) {
    if (knots % 50 == 0) tick(cr, PIVOT, SCALE.angle(knots), fifty);
    else if ((knots < 300 && knots % 10 == 0) || (knots > 300 && knots % 25 == 0))
      tick(cr, PIVOT, SCALE.angle(knots), minor);
  }
  const TextStyle numerals{.size = 19, .face = "DejaVu Sans"};
  for (int knots = 100; knots <= 600; knots += 100)
    numeral(cr, PIVOT, 88, SCALE.angle(knots), std::to_string(knots), numerals);
  text_centred(cr, {PIVOT.x, PIVOT.y - 46}, "KNOTS", {.size = 11, .colour = grey(210)});

  mach_window(cr);
  glass_glare(cr, PIVOT, 143);

  const Point knob{32, 297};
  knurled_knob(cr, knob, 31, 30, grey(45));
  // The marker's colour on the knob that sets it.
  rounded_rectangle(cr, knob.x - 2.5, knob.y - 22, 5, 11, 1.5);
  set_source(cr, YELLOW);
  cairo_fill(cr);
}

// Red pointer, pointing right, a disc-shaped tail behind the pivot.
void draw_red_pointer(cairo_t* cr) {
  const Point pivot = pixel_centre(RED_POINTER_PIVOT);
  pointer(cr, pivot, {.length = 111.5, .width = 4.5, .tip_length = 10, .tail_length = 28, .tail_width = 5, .colour = RED});
  circle(cr, {pivot.x - 28, pivot.y}, 10);
  set_source(cr, RED);
  cairo_fill(cr);
  hub(cr, pivot, 5, shade(RED, 0.8));
}

// Main pointer, white, pointing right, a ring-shaped tail behind the pivot.
void draw_main_pointer(cairo_t* cr) {
  const Point pivot = pixel_centre(MAIN_POINTER_PIVOT);
  const Point ring{pivot.x - 71, pivot.y};
  pointer(cr, pivot, {.length = 115.5, .width = 5, .tip_length = 12, .tail_length = 61, .tail_width = 5,
                      .colour = grey(242)});
  circle(cr, ring, 12);
  set_source(cr, grey(242));
  cairo_fill(cr);
  clear_circle(cr, ring, 7);
  hub(cr, pivot, 7, grey(90));
}

// Speed marker: a yellow bar at the rim end of a transparent strip.
void draw_speed_marker(cairo_t* cr) {
  pointer_bar(cr, pixel_centre(SPEED_MARKER_PIVOT), 111, 127.5, 9, YELLOW, false);
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(BACKGROUND_BITMAP, BACKGROUND_SIZE.x, BACKGROUND_SIZE.y, draw_background);
  art.bitmap(RED_POINTER_BITMAP, RED_POINTER_SIZE.x, RED_POINTER_SIZE.y, draw_red_pointer);
  art.bitmap(MAIN_POINTER_BITMAP, MAIN_POINTER_SIZE.x, MAIN_POINTER_SIZE.y, draw_main_pointer);
  art.bitmap(SPEED_MARKER_BITMAP, SPEED_MARKER_SIZE.x, SPEED_MARKER_SIZE.y, draw_speed_marker);
}
