#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace brisa_fuel_flow;

namespace {

const Calibration SCALE(DIAL_CENTRE, FUEL_FLOW_SCALE);
constexpr Point CENTRE = pixel_centre(DIAL_CENTRE);
constexpr double FACE_RADIUS = 134;

// Where the pointer points for a mark, in hundreds of pounds.
double mark(double hundreds) { return SCALE.angle(hundreds * 100); }

void draw_background(cairo_t* cr) {
  square_case(cr, 0, 0, BACKGROUND_SIZE.x, BACKGROUND_SIZE.y, 16);
  corner_screws(cr, 0, 0, BACKGROUND_SIZE.x, BACKGROUND_SIZE.y, 14, 6);
  bezel(cr, CENTRE, FACE_RADIUS + 16, FACE_RADIUS);
  dial_face(cr, CENTRE, FACE_RADIUS, grey(12));

  // The marks are unevenly spaced, as the scale is: each hundred has its
  // own stretch of the dial, halved for the minor marks.
  const TickStyle major{.inner = 102, .outer = 124, .width = 3.5};
  const TickStyle minor{.inner = 112, .outer = 124, .width = 2};
  arc_line(cr, CENTRE, 124, mark(0), mark(10), 1.5, DIAL_WHITE);
  for (int hundreds = 0; hundreds <= 10; ++hundreds) {
    tick(cr, CENTRE, mark(hundreds), major);
    if (hundreds < 10) tick(cr, CENTRE, mark(hundreds + 0.5), minor);
  }
  const TextStyle numerals{.size = 21, .face = "DejaVu Sans"};
  for (int hundreds = 0; hundreds <= 10; ++hundreds)
    numeral(cr, CENTRE, hundreds == 10 ? 84 : 86, mark(hundreds), std::to_string(hundreds), numerals);

  legend(cr, {CENTRE.x, CENTRE.y - 38}, {"FUEL FLOW"}, {.size = 13, .colour = grey(215)});
  legend(cr, {CENTRE.x, CENTRE.y + 40}, {"LBS X 100"}, {.size = 11, .colour = grey(215)});
  glass_glare(cr, CENTRE, FACE_RADIUS);
}

// White, pointing right from a grey hub at its left end.
void draw_pointer(cairo_t* cr) {
  const Point pivot = pixel_centre(POINTER_PIVOT);
  pointer(cr, pivot, {.length = 121, .width = 5, .tip_length = 16, .colour = grey(240)});
  hub(cr, pivot, 9, grey(110));
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(BACKGROUND_BITMAP, BACKGROUND_SIZE.x, BACKGROUND_SIZE.y, draw_background);
  art.bitmap(POINTER_BITMAP, POINTER_SIZE.x, POINTER_SIZE.y, draw_pointer);
}
