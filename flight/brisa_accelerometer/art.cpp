// The accelerometer's dial: numbers 0 to 9 clockwise from the top, each where
// the pointer stands for that many g (the 0 mark at 0.1 g, the 9 mark where
// the last step would carry the pointer), four minor marks between
// neighbours, the 5, 6 and 7 marks in red, and a white pointer.
#include <string>

#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace brisa_accelerometer;

namespace {

const Calibration SCALE(POINTER_AT, G_SCALE);
constexpr Point PIVOT = pixel_centre(POINTER_AT);
constexpr double FACE_RADIUS = 140;
constexpr Point KNOB_AT{38, 296};

// Where the pointer stands at dial mark n, and a fraction of the way on to n + 1.
double mark_value(int n) { return n == 0 ? G_SCALE[0].value : n * UNITS_PER_G; }
double between(int n, double fraction) { return mark_value(n) + fraction * (mark_value(n + 1) - mark_value(n)); }

bool red_mark(int n) { return n >= 5 && n <= 7; }

void draw_dial(cairo_t* cr) {
  square_case(cr, 0, 0, DIAL_SIZE.x, DIAL_SIZE.y, 16);
  for (Point at : {Point{16, 16}, Point{316, 16}, Point{316, 318}}) screw(cr, at, 6.5);
  bezel(cr, PIVOT, FACE_RADIUS + 10, FACE_RADIUS);
  dial_face(cr, PIVOT, FACE_RADIUS, NEAR_BLACK);

  const TickStyle minor{.inner = 111, .outer = 123, .width = 2};
  for (int n = 0; n < 9; ++n)
    for (int k = 1; k < 5; ++k) tick(cr, PIVOT, SCALE.angle(between(n, k / 5.0)), minor);
  for (int n = 0; n <= 9; ++n) {
    const double angle = SCALE.angle(mark_value(n));
    tick(cr, PIVOT, angle, {.inner = 101, .outer = 125, .width = 4.5, .colour = red_mark(n) ? RED : DIAL_WHITE});
    numeral(cr, PIVOT, 80, angle, std::to_string(n), {.size = 26});
  }

  text_centred(cr, {PIVOT.x, PIVOT.y - 38}, "ACCELERATION", {.size = 12, .colour = grey(210)});
  text_centred(cr, {PIVOT.x, PIVOT.y + 40}, "g UNITS", {.size = 13, .colour = grey(210)});
  glass_glare(cr, PIVOT, FACE_RADIUS);

  knurled_knob(cr, KNOB_AT, 24, 28, grey(44));
}

// Drawn pointing right from the pivot at (9, 7): a white blade to 100 px, a
// short dark tail and a hub.
void draw_pointer(cairo_t* cr) {
  const Point pivot = pixel_centre(POINTER_PIVOT);
  pointer_bar(cr, pivot, -POINTER_PIVOT.x, 0, 5, grey(70));
  pointer(cr, pivot, {.length = POINTER_SIZE.x - 1.0 - POINTER_PIVOT.x, .width = 5, .tip_length = 14,
                      .hub_radius = 4.5, .colour = grey(245), .hub_colour = grey(75)});
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(DIAL_BITMAP, DIAL_SIZE.x, DIAL_SIZE.y, draw_dial);
  art.bitmap(POINTER_BITMAP, POINTER_SIZE.x, POINTER_SIZE.y, draw_pointer);
}
