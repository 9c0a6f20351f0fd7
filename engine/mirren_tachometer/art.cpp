#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace mirren_tachometer;

namespace {

const Calibration MAIN(MAIN_DIAL_CENTRE, MAIN_SCALE);
const Calibration SUB_DIAL(SUB_DIAL_CENTRE, SUB_DIAL_SCALE);
constexpr Point CENTRE = pixel_centre(MAIN_DIAL_CENTRE);
constexpr Point SUB_CENTRE = pixel_centre(SUB_DIAL_CENTRE);
constexpr double FACE_RADIUS = 132;
// The sub-dial as large as the quarter the main scale leaves free allows,
// with digits and marks that still read at a panel's size (a third of the
// gauge's own or less), where 8.5 px digits on a 34 px face could not.
constexpr double SUB_FACE_RADIUS = 37.5;

// The sub-dial: its own ring and face in the quarter the main scale leaves
// free, marked 0 at the bottom round to 9, its marks where the pointer's
// tip reaches.
void draw_sub_dial(cairo_t* cr) {
  bezel(cr, SUB_CENTRE, SUB_FACE_RADIUS + 2.5, SUB_FACE_RADIUS, grey(70), false);
  dial_face(cr, SUB_CENTRE, SUB_FACE_RADIUS, grey(16));
  const TickStyle digit{.inner = 13, .outer = 21, .width = 2.4};
  const TickStyle half{.inner = 17, .outer = 21, .width = 1.4};
  for (int v = 0; v <= 9; ++v) {
    tick(cr, SUB_CENTRE, SUB_DIAL.angle(v), digit);
    if (v < 9) tick(cr, SUB_CENTRE, SUB_DIAL.angle(v + 0.5), half);
    numeral(cr, SUB_CENTRE, 29, SUB_DIAL.angle(v), std::to_string(v), {.size = 12});
  }
}

void draw_background(cairo_t* cr) {
  square_case(cr, 0, 0, BACKGROUND_SIZE.x, BACKGROUND_SIZE.y, 16);
  corner_screws(cr, 0, 0, BACKGROUND_SIZE.x, BACKGROUND_SIZE.y, 16, 6);
  bezel(cr, CENTRE, FACE_RADIUS + 16, FACE_RADIUS);
  dial_face(cr, CENTRE, FACE_RADIUS, grey(12));

  // Painted before the ticks so that they stay visible across it; it starts at radius 100, outside
  // the 98 at which the tests look for dark gaps between marks.
  band(cr, CENTRE, 100, 105, MAIN.angle(60), MAIN.angle(100), GREEN);
  const TickStyle major{.inner = 86, .outer = 105, .width = 3};
  const TickStyle minor{.inner = 96, .outer = 105, .width = 1.5};
  for (int v = 0; v <= 100; v += 2) tick(cr, CENTRE, MAIN.angle(v), v % 10 == 0 ? major : minor);
  // The red line just past 100, where the pointer stops short of it.
  tick(cr, CENTRE, MAIN.angle(101.6), {.inner = 84, .outer = 110, .width = 3.5, .colour = RED});

  const TextStyle numerals{.size = 19, .face = "DejaVu Sans Condensed"};
  // The 100 stands at nine o'clock, where its width runs along the radius, so it sits 3 px further
  // out to clear the ticks.
  for (int v = 0; v <= 100; v += 10) numeral(cr, CENTRE, v == 100 ? 121 : 118, MAIN.angle(v), std::to_string(v), numerals);

  legend(cr, {CENTRE.x + 4, CENTRE.y + 50}, {"PERCENT", "RPM"}, {.size = 12, .colour = grey(215)}, 1.4);
  // Comes after the main dial, whose face it covers, and before the glare, which lies over both.
  draw_sub_dial(cr);
  glass_glare(cr, CENTRE, FACE_RADIUS);
}

// White, pointing right from a large dark hub. A light ring round the hub
// and a light cap show where the pointer turns: dark on the dark face alone,
// the hub vanished at a panel's size and the pointer seemed to start from
// nothing.
void draw_main_pointer(cairo_t* cr) {
  const Point pivot = pixel_centre(MAIN_POINTER_PIVOT);
  pointer(cr, pivot, {.length = 93.5, .width = 5, .tip_length = 14, .colour = grey(240)});
  circle(cr, pivot, 15);
  set_source(cr, grey(170));
  cairo_fill(cr);
  hub(cr, pivot, 13, grey(38));
  hub(cr, pivot, 4, grey(150));
}

// A white hand with a short tail, bold enough to read on the small dial.
void draw_sub_dial_pointer(cairo_t* cr) {
  const Point pivot = pixel_centre(SUB_DIAL_POINTER_PIVOT);
  pointer(cr, pivot,
          {.length = 17,
           .width = 3,
           .tip_length = 5,
           .tail_length = 5.5,
           .tail_width = 4,
           .hub_radius = 3.2,
           .colour = grey(245),
           .hub_colour = grey(150)});
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(BACKGROUND_BITMAP, BACKGROUND_SIZE.x, BACKGROUND_SIZE.y, draw_background);
  art.bitmap(MAIN_POINTER_BITMAP, MAIN_POINTER_SIZE.x, MAIN_POINTER_SIZE.y, draw_main_pointer);
  art.bitmap(SUB_DIAL_POINTER_BITMAP, SUB_DIAL_POINTER_SIZE.x, SUB_DIAL_POINTER_SIZE.y, draw_sub_dial_pointer);
}
