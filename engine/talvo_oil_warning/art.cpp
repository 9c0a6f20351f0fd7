#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace talvo_oil_warning;

namespace {

constexpr Point CENTRE{LAMP_SIZE.x / 2.0, LAMP_SIZE.y / 2.0};
constexpr double BEZEL_RADIUS = 13.2;
constexpr double LENS_RADIUS = 8.6;

// A red lens in a grey turned bezel; lit, it glows over the bezel's lip.
void draw_lamp(cairo_t* cr, bool lit) {
  bezel(cr, CENTRE, BEZEL_RADIUS, LENS_RADIUS + 1, grey(120));
  circle(cr, CENTRE, LENS_RADIUS + 1);
  set_source(cr, grey(30));
  cairo_fill(cr);
  lamp(cr, CENTRE, LENS_RADIUS, RED, lit);
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(BACKGROUND_BITMAP, LAMP_SIZE.x, LAMP_SIZE.y, [](cairo_t* cr) { draw_lamp(cr, false); });
  art.bitmap(LAMP_BITMAP, LAMP_SIZE.x, LAMP_SIZE.y, [](cairo_t* cr) { draw_lamp(cr, false); });
  art.bitmap(LAMP_BITMAP + 1, LAMP_SIZE.x, LAMP_SIZE.y, [](cairo_t* cr) { draw_lamp(cr, true); });
}
