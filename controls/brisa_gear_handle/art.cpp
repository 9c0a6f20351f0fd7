// The landing gear lever: a grey plate with a vertical slot, UP at its top
// and DN at its bottom, the lever's root at the middle of the slot, and the
// lever with its white wheel-shaped knob standing up or down from it.
#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace brisa_gear_handle;

namespace {

constexpr double kSlotX = GAUGE_SIZE.x / 2.0;
constexpr double kSlotTop = 15, kSlotBottom = GAUGE_SIZE.y - 15;
constexpr Point kRoot{kSlotX, GAUGE_SIZE.y / 2.0};
constexpr double kKnobRadius = 13;
constexpr Point kKnobUp{kSlotX, kSlotTop + kKnobRadius};
constexpr Point kKnobDown{kSlotX, kSlotBottom - kKnobRadius};

void plate(cairo_t* cr) {
  square_case(cr, 0, 0, GAUGE_SIZE.x, GAUGE_SIZE.y, 5, grey(58));
  rounded_rectangle(cr, kSlotX - 5, kSlotTop - 1, 10, kSlotBottom - kSlotTop + 2, 5);
  set_source(cr, grey(30));
  cairo_fill(cr);
  rounded_rectangle(cr, kSlotX - 3.5, kSlotTop, 7, kSlotBottom - kSlotTop, 3.5);
  set_source(cr, NEAR_BLACK);
  cairo_fill(cr);
  const TextStyle legend{.size = 8, .face = "DejaVu Sans Condensed"};
  text_centred(cr, {kSlotX, 7.5}, "UP", legend);
  text_centred(cr, {kSlotX, GAUGE_SIZE.y - 7.5}, "DN", legend);
  // The lever's root, where it turns behind the panel.
  hub(cr, kRoot, 6, grey(95));
}

// The shaft from the root to the knob, and the knob: a white tyre with a
// grooved tread round a grey hub.
void lever(cairo_t* cr, Point knob) {
  cairo_move_to(cr, kRoot.x, kRoot.y);
  cairo_line_to(cr, knob.x, knob.y);
  set_source(cr, grey(175));
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  cairo_move_to(cr, kRoot.x - 1, kRoot.y);
  cairo_line_to(cr, knob.x - 1, knob.y);
  set_source(cr, grey(230));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  hub(cr, kRoot, 4, grey(120));

  circle(cr, knob, kKnobRadius);
  cairo_pattern_t* tyre = cairo_pattern_create_radial(knob.x - 4, knob.y - 4, 1, knob.x, knob.y, kKnobRadius);
  cairo_pattern_add_color_stop_rgb(tyre, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(tyre, 1, 0.72, 0.72, 0.70);
  cairo_set_source(cr, tyre);
  cairo_fill(cr);
  cairo_pattern_destroy(tyre);
  circle(cr, knob, kKnobRadius - 0.5);
  set_source(cr, grey(90));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  for (int groove = 0; groove < 16; ++groove) {
    const double degrees = groove * 22.5;
    const Point from = polar(knob, kKnobRadius - 4, degrees), to = polar(knob, kKnobRadius - 1, degrees);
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
  art.bitmap(LEVER_BITMAP, GAUGE_SIZE.x, GAUGE_SIZE.y, [](cairo_t* cr) { lever(cr, kKnobUp); });
  art.bitmap(LEVER_BITMAP + 1, GAUGE_SIZE.x, GAUGE_SIZE.y, [](cairo_t* cr) { lever(cr, kKnobDown); });
}
