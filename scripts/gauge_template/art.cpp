// The gauge's bitmaps, drawn at build time: a round dial with a mark every
// tenth of its range, and a white needle.
#include <string>

#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace new_gauge;

namespace {

const Calibration DIAL(DIAL_CENTRE, SCALE);
constexpr Point CENTRE = pixel_centre(DIAL_CENTRE);
constexpr double FACE_RADIUS = 84;

// Where the needle points for a tenth of the range.
double mark(int tenths) { return DIAL.angle(LOWEST + (HIGHEST - LOWEST) * tenths / 10); }

void draw_background(cairo_t* cr) {
  round_case(cr, CENTRE, 99);
  bezel(cr, CENTRE, FACE_RADIUS + 12, FACE_RADIUS);
  dial_face(cr, CENTRE, FACE_RADIUS, grey(12));
  arc_line(cr, CENTRE, 78, mark(0), mark(10), 1.5, DIAL_WHITE);
  for (int tenths = 0; tenths <= 10; ++tenths)
    tick(cr, CENTRE, mark(tenths), {.inner = tenths % 5 == 0 ? 62.0 : 68.0, .outer = 78, .width = 2.5});
  const TextStyle numerals{.size = 15, .face = "DejaVu Sans"};
  for (int tenths = 0; tenths <= 10; tenths += 5)
    numeral(cr, CENTRE, 50, mark(tenths), std::to_string(static_cast<int>(LOWEST + (HIGHEST - LOWEST) * tenths / 10)),
            numerals);
  glass_glare(cr, CENTRE, FACE_RADIUS);
}

void draw_needle(cairo_t* cr) {
  const Point pivot = pixel_centre(NEEDLE_PIVOT);
  pointer(cr, pivot, {.length = 72, .width = 4, .tip_length = 12, .colour = grey(240)});
  hub(cr, pivot, 6, grey(110));
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(BACKGROUND_BITMAP, BACKGROUND_SIZE.x, BACKGROUND_SIZE.y, draw_background);
  art.bitmap(NEEDLE_BITMAP, NEEDLE_SIZE.x, NEEDLE_SIZE.y, draw_needle);
}
