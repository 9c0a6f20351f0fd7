/*
 * Paints the dial and the separate pointer bitmap. Marks, band and numerals get their angles from
 * the same calibration table as the needle, and they are laid out about the needle's pivot, which
 * sits right of the dial's centre; only case, bezel, face and glare use the centre.
 */
#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace brisa_exhaust_temp;

namespace {

const Calibration SCALE(POINTER_AT, TEMPERATURE_SCALE);
constexpr Point PIVOT = pixel_centre(POINTER_AT);
constexpr Point DIAL_CENTRE{75, 75};

// Where the pointer points for a mark, in hundreds of degrees Celsius.
double mark(double hundreds) { return SCALE.angle(hundreds * 100); }

// Painted from back to front: the ticks must follow the green band to lie over it, and the glare
// comes last to cover everything.
void draw_dial(cairo_t* cr) {
  square_case(cr, 0, 0, DIAL_SIZE.x, DIAL_SIZE.y, 6);
  corner_screws(cr, 0, 0, DIAL_SIZE.x, DIAL_SIZE.y, 10, 4);
  bezel(cr, DIAL_CENTRE, 71, 66);
  dial_face(cr, DIAL_CENTRE, 66, grey(14));

  const TickStyle major{.inner = 50, .outer = 61, .width = 2};
  const TickStyle minor{.inner = 55, .outer = 61, .width = 1.2};
  const TickStyle red_line{.inner = 48, .outer = 62, .width = 2.4, .colour = RED};
  const double bottom = mark(0), top = mark(10);

  band(cr, PIVOT, 57, 61, mark(2.15), mark(6.85), GREEN);
  arc_line(cr, PIVOT, 61, bottom, top, 1.2, DIAL_WHITE);
  for (double v : {0.0, 2.0, 4.0, 5.0, 6.0, 7.0, 8.0, 10.0}) tick(cr, PIVOT, mark(v), major);
  for (double v : {1.0, 3.0}) tick(cr, PIVOT, mark(v), minor);
  for (double v : {2.15, 7.15, 9.0}) tick(cr, PIVOT, mark(v), red_line);

  const TextStyle numerals{.size = 9.5, .face = "DejaVu Sans Condensed"};
  // The same values as the major ticks, so change both lists together. The two-digit 10 stands a
  // little further out.
  for (int v : {0, 2, 4, 5, 6, 7, 8, 10})
    numeral(cr, PIVOT, v == 10 ? 73 : 70.5, mark(v), std::to_string(v), numerals);

  legend(cr, {110, 74}, {"EXHAUST", "°C", "X100"}, {.size = 9}, 1.45);
  glass_glare(cr, DIAL_CENTRE, 66);
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(DIAL_BITMAP, DIAL_SIZE.x, DIAL_SIZE.y, draw_dial);
  // The pivot lies 32 pixels left of this bitmap, so a bar from 32 to 55.5 fits its 24-pixel
  // width.
  art.bitmap(POINTER_BITMAP, POINTER_BITMAP_SIZE.x, POINTER_BITMAP_SIZE.y,
             [](cairo_t* cr) { pointer_bar(cr, pixel_centre(POINTER_PIVOT), 32, 55.5, 5, grey(235)); });
}
