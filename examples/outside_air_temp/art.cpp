// The thermometer's bitmaps, drawn at build time: a round dial with a mark
// every five degrees across its top half, blue below freezing, and a white
// needle.
#include <string>

#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace outside_air_temp;

namespace {

const Calibration DIAL(DIAL_CENTRE, SCALE);
constexpr Point CENTRE = pixel_centre(DIAL_CENTRE);
constexpr Rgb ICE_BLUE{90, 160, 230};

void draw_dial(cairo_t* cr) {
  round_case(cr, CENTRE, 79);
  bezel(cr, CENTRE, 76, 66);
  dial_face(cr, CENTRE, 66);
  band(cr, CENTRE, 56, 62, DIAL.angle(COLDEST), DIAL.angle(0), ICE_BLUE);
  for (int degrees = -50; degrees <= 50; degrees += 5)
    tick(cr, CENTRE, DIAL.angle(degrees), {.inner = degrees % 25 == 0 ? 48.0 : 54.0, .outer = 62, .width = 2});
  const TextStyle numerals{.size = 11};
  for (int degrees = -50; degrees <= 50; degrees += 25)
    numeral(cr, CENTRE, 38, DIAL.angle(degrees), std::to_string(degrees), numerals);
  legend(cr, {CENTRE.x, CENTRE.y + 30}, {"OAT", "\u00b0C"}, {.size = 10, .colour = grey(200)});
  glass_glare(cr, CENTRE, 66);
}

void draw_needle(cairo_t* cr) {
  const Point pivot = pixel_centre(NEEDLE_PIVOT);
  pointer(cr, pivot, {.length = 58, .width = 3, .tip_length = 10, .colour = grey(240)});
  hub(cr, pivot, 5, grey(110));
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(DIAL_BITMAP, DIAL_SIZE.x, DIAL_SIZE.y, draw_dial);
  art.bitmap(NEEDLE_BITMAP, NEEDLE_SIZE.x, NEEDLE_SIZE.y, draw_needle);
}
