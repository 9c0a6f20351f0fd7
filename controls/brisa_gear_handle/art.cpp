// The landing gear lever: a grey plate with a vertical slot, UP at its top
// and DN at its bottom, the lever's root at the middle of the slot, and the
// lever with its white wheel-shaped knob standing up or down from it.
#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace brisa_gear_handle;

namespace {

constexpr double SLOT_X = GAUGE_SIZE.x / 2.0;
constexpr double SLOT_TOP = 15, SLOT_BOTTOM = GAUGE_SIZE.y - 15;
constexpr Point ROOT{SLOT_X, GAUGE_SIZE.y / 2.0};
constexpr double KNOB_RADIUS = 13;
constexpr Point KNOB_UP{SLOT_X, SLOT_TOP + KNOB_RADIUS};
constexpr Point KNOB_DOWN{SLOT_X, SLOT_BOTTOM - KNOB_RADIUS};

void plate(cairo_t* cr) {
  square_case(cr, 0, 0, GAUGE_SIZE.x, GAUGE_SIZE.y, 5, grey(58));
  rounded_rectangle(cr, SLOT_X - 5, SLOT_TOP - 1, 10, SLOT_BOTTOM - SLOT_TOP + 2, 5);
  set_source(cr, grey(30));
  cairo_fill(cr);
  rounded_rectangle(cr, SLOT_X - 3.5, SLOT_TOP, 7, SLOT_BOTTOM - SLOT_TOP, 3.5);
  set_source(cr, NEAR_BLACK);
  cairo_fill(cr);
  const TextStyle legend{.size = 8, .face = "DejaVu Sans Condensed"};
  text_centred(cr, {SLOT_X, 7.5}, "UP", legend);
  text_centred(cr, {SLOT_X, GAUGE_SIZE.y - 7.5}, "DN", legend);
  // The lever's root, where it turns behind the panel.
  hub(cr, ROOT, 6, grey(95));
}

// The shaft from the root to the knob, and the knob: a white tyre with a
// grooved tread round a grey hub.
void lever(cairo_t* cr, Point knob) {
  cairo_move_to(cr, ROOT.x, ROOT.y);
  cairo_line_to(cr, knob.x, knob.y);
  set_source(cr, grey(175));
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  cairo_move_to(cr, ROOT.x - 1, ROOT.y);
  cairo_line_to(cr, knob.x - 1, knob.y);
  set_source(cr, grey(230));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  hub(cr, ROOT, 4, grey(120));

  circle(cr, knob, KNOB_RADIUS);
  cairo_pattern_t* tyre = cairo_pattern_create_radial(knob.x - 4, knob.y - 4, 1, knob.x, knob.y, KNOB_RADIUS);
  cairo_pattern_add_color_stop_rgb(tyre, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(tyre, 1, 0.72, 0.72, 0.70);
  cairo_set_source(cr, tyre);
  cairo_fill(cr);
  cairo_pattern_destroy(tyre);
  circle(cr, knob, KNOB_RADIUS - 0.5);
  set_source(cr, grey(90));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  for (int groove = 0; groove < 16; ++groove) {
    const double degrees = groove * 22.5;
    const Point from = polar(knob, KNOB_RADIUS - 4, degrees), to = polar(knob, KNOB_RADIUS - 1, degrees);
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
  }
  set_source(cr, grey(140));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  hub(cr, knob, 5, grey(110));
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(SLOT_BITMAP, GAUGE_SIZE.x, GAUGE_SIZE.y, plate);
  art.bitmap(LEVER_BITMAP, GAUGE_SIZE.x, GAUGE_SIZE.y, [](cairo_t* cr) { lever(cr, KNOB_UP); });
  art.bitmap(LEVER_BITMAP + 1, GAUGE_SIZE.x, GAUGE_SIZE.y, [](cairo_t* cr) { lever(cr, KNOB_DOWN); });
}
