/*
 * Paints the tachometer's dial and its two pointers as separate bitmaps, which the panel then
 * combines, turning each pointer about its pivot. Angles on the dial come from the calibration
 * tables that the gauge's records also use, so moving a table point moves marks and pointer
 * together. Radii and lengths are plain pixel numbers here and must be kept in step by hand.
 */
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
constexpr double SUB_FACE_RADIUS = 34;

// The sub-dial: its own ring and face in the quarter the main scale leaves
// free, marked 0 at the bottom round to 9.
void draw_sub_dial(cairo_t* cr) {
  bezel(cr, SUB_CENTRE, SUB_FACE_RADIUS + 3, SUB_FACE_RADIUS, grey(70), false);
  dial_face(cr, SUB_CENTRE, SUB_FACE_RADIUS, grey(16));
  const TickStyle digit{.inner = 15, .outer = 22, .width = 1.6};
  const TickStyle half{.inner = 18.5, .outer = 22, .width = 1};
  for (int v = 0; v <= 9; ++v) {
    tick(cr, SUB_CENTRE, SUB_DIAL.angle(v), digit);
    // No half mark after 9: 9.5 would fall in the gap of about 34 degrees between 9 and 0.
    if (v < 9) tick(cr, SUB_CENTRE, SUB_DIAL.angle(v + 0.5), half);
    numeral(cr, SUB_CENTRE, 28, SUB_DIAL.angle(v), std::to_string(v),
            {.size = 8.5, .face = "DejaVu Sans Condensed"});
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

// White, pointing right from a large dark hub.
void draw_main_pointer(cairo_t* cr) {
  const Point pivot = pixel_centre(MAIN_POINTER_PIVOT);
  // The tip passes the long ticks' inner end at 86 but stops short of the short ones at 96; from
  // pivot x 30 it just fits the 125 px bitmap.
  pointer(cr, pivot, {.length = 93.5, .width = 5, .tip_length = 14, .colour = grey(240)});
  hub(cr, pivot, 15, grey(38));
}

// A thin white hand with a short tail.
void draw_sub_dial_pointer(cairo_t* cr) {
  const Point pivot = pixel_centre(SUB_DIAL_POINTER_PIVOT);
  pointer(cr, pivot, {.length = 17, .width = 2.2, .tip_length = 5, .tail_length = 6, .tail_width = 3.2,
                      .hub_radius = 2.6, .colour = grey(240), .hub_colour = grey(60)});
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(BACKGROUND_BITMAP, BACKGROUND_SIZE.x, BACKGROUND_SIZE.y, draw_background);
  art.bitmap(MAIN_POINTER_BITMAP, MAIN_POINTER_SIZE.x, MAIN_POINTER_SIZE.y, draw_main_pointer);
  art.bitmap(SUB_DIAL_POINTER_BITMAP, SUB_DIAL_POINTER_SIZE.x, SUB_DIAL_POINTER_SIZE.y, draw_sub_dial_pointer);
}
