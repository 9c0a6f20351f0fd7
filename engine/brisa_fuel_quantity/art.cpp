// The fuel quantity dial: FUEL QUANTITY, LBS X 100 and TOTAL on a black
// face, marks every hundred pounds, numbered every thousand from 0 at the
// lower left round to 50 at the lower right; a white pointer with a short tail.
#include <string>

#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace brisa_fuel_quantity;

namespace {

const Calibration SCALE(POINTER_AT, QUANTITY_SCALE);
constexpr Point PIVOT = pixel_centre(POINTER_AT);

// Where the pointer stands for a mark, in hundreds of pounds.
double mark(int hundreds) { return SCALE.angle(hundreds * QUANTITY_PER_MARK); }

void draw_dial(cairo_t* cr) {
  square_case(cr, 0, 0, DIAL_SIZE.x, DIAL_SIZE.y, 16);
  corner_screws(cr, 0, 0, DIAL_SIZE.x, DIAL_SIZE.y, 15, 6);
  bezel(cr, PIVOT, 150, 139);
  dial_face(cr, PIVOT, 139, grey(12));

  const TickStyle thousand{.inner = 103, .outer = 126, .width = 3.5};
  const TickStyle five_hundred{.inner = 110, .outer = 126, .width = 2.5};
  const TickStyle hundred{.inner = 117, .outer = 126, .width = 1.5};
  for (int h = 0; h <= 50; ++h) tick(cr, PIVOT, mark(h), h % 10 == 0 ? thousand : h % 5 == 0 ? five_hundred : hundred);
  arc_line(cr, PIVOT, 126, mark(0), mark(50), 1.5, DIAL_WHITE);

  const TextStyle numerals{.size = 24};
  for (int h = 0; h <= 50; h += 10) numeral(cr, PIVOT, 83, mark(h), std::to_string(h), numerals);
  legend(cr, {PIVOT.x, PIVOT.y - 42}, {"FUEL QUANTITY", "LBS X 100"}, {.size = 14, .colour = grey(215)}, 1.4);
  text_centred(cr, {PIVOT.x, PIVOT.y + 92}, "TOTAL", {.size = 15, .colour = grey(215)});
  glass_glare(cr, PIVOT, 139);
}

// Pointing right from the pivot, its tip into the thousand marks, a short
// tail behind the hub.
void draw_pointer(cairo_t* cr) {
  pointer(cr, pixel_centre(POINTER_PIVOT), {.length = 119, .width = 4.5, .tip_length = 14, .tail_length = 7,
                                            .tail_width = 6, .hub_radius = 5, .colour = grey(245),
                                            .hub_colour = grey(150)});
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(DIAL_BITMAP, DIAL_SIZE.x, DIAL_SIZE.y, draw_dial);
  art.bitmap(POINTER_BITMAP, POINTER_SIZE.x, POINTER_SIZE.y, draw_pointer);
}
