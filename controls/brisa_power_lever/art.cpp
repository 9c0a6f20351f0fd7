// The throttle and flaps quadrant: a dark case from row 100 down with the
// throttle slot at the left and the flaps scale 0, 20, 40 at the right; a
// black throttle grip on a chrome shaft, and a white flaps pointer.
#include <string>

#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace brisa_power_lever;

namespace {

constexpr Rgb CASE = grey(52);

// The grip's white index line, across its head; the quadrant's throttle
// marks stand where the index is for their throttle.
constexpr double GRIP_INDEX_ROW = 23.5;
constexpr double GRIP_HEAD_BOTTOM = 46;
constexpr double SHAFT_WIDTH = 12;
constexpr double SLOT_CENTRE_X = GRIP_AT.x + GRIP_SIZE.x / 2.0;

// Where the middle of the flaps pointer is for a flaps position.
constexpr double flaps_row(double flaps_position) {
  return FLAPS_POINTER_AT.y + FLAPS_POINTER_SIZE.y / 2.0 + flaps_position * FLAPS_SCALE;
}
constexpr double grip_index_row(double throttle) { return GRIP_AT.y + GRIP_INDEX_ROW + throttle * GRIP_SCALE; }

constexpr double FLAPS_MARK_FROM = FLAPS_POINTER_AT.x + FLAPS_POINTER_SIZE.x + 1;
constexpr double FLAPS_MARK_TO = FLAPS_MARK_FROM + 12;

void case_body(cairo_t* cr) {
  const double height = QUADRANT_SIZE.y - QUADRANT_TOP;
  rounded_rectangle(cr, 0.5, QUADRANT_TOP + 0.5, QUADRANT_SIZE.x - 1, height - 1, 8);
  cairo_pattern_t* paint = cairo_pattern_create_linear(0, QUADRANT_TOP, QUADRANT_SIZE.x, QUADRANT_SIZE.y);
  cairo_pattern_add_color_stop_rgb(paint, 0, CASE.r / 200.0, CASE.g / 200.0, CASE.b / 200.0);
  cairo_pattern_add_color_stop_rgb(paint, 1, CASE.r / 340.0, CASE.g / 340.0, CASE.b / 340.0);
  cairo_set_source(cr, paint);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(paint);
  set_source(cr, grey(85));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  corner_screws(cr, 0, QUADRANT_TOP, QUADRANT_SIZE.x, height, 9, 4);
}

void throttle_slot(cairo_t* cr) {
  const double top = QUADRANT_TOP + 12, bottom = QUADRANT_SIZE.y - 12;
  rounded_rectangle(cr, SLOT_CENTRE_X - 7, top - 2, 14, bottom - top + 4, 7);
  set_source(cr, grey(28));
  cairo_fill(cr);
  rounded_rectangle(cr, SLOT_CENTRE_X - 5, top, 10, bottom - top, 5);
  set_source(cr, NEAR_BLACK);
  cairo_fill(cr);

  // Closed, a quarter and half throttle, where the grip's index stands.
  for (double fraction : {0.0, 0.25, 0.5}) {
    const double row = grip_index_row(fraction * FULL_THROTTLE);
    cairo_move_to(cr, GRIP_AT.x - 12, row);
    cairo_line_to(cr, GRIP_AT.x - 2, row);
    set_source(cr, DIAL_WHITE);
    cairo_set_line_width(cr, fraction == 0 ? 2.5 : 1.5);
    cairo_stroke(cr);
  }
  text_left(cr, {GRIP_AT.x - 34, grip_index_row(0)}, "IDLE", {.size = 8, .face = "DejaVu Sans Condensed"});
  radial_text(cr, {40, 250}, 24, 180, "THROTTLE", {.size = 12});
}

void flaps_scale(cairo_t* cr) {
  const double scale_x = (FLAPS_MARK_FROM + FLAPS_MARK_TO) / 2;
  cairo_move_to(cr, scale_x, flaps_row(0));
  cairo_line_to(cr, scale_x, flaps_row(FLAPS_FULL));
  set_source(cr, DIAL_WHITE);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  for (int degrees = 0; degrees <= FLAPS_FULL_DEGREES; degrees += 20) {
    const double row = flaps_row(degrees * FLAPS_FULL / FLAPS_FULL_DEGREES);
    cairo_move_to(cr, FLAPS_MARK_FROM, row);
    cairo_line_to(cr, FLAPS_MARK_TO, row);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    text_centred(cr, {FLAPS_MARK_TO + 13, row}, std::to_string(degrees), {.size = 13});
  }
  text_centred(cr, {FLAPS_POINTER_AT.x + 40, FLAPS_POINTER_AT.y - 22}, "FLAPS", {.size = 13});
}

void quadrant(cairo_t* cr) {
  case_body(cr);
  throttle_slot(cr);
  flaps_scale(cr);
}

// A black grip head with finger grooves and the white index, on a chrome
// shaft that runs down into the slot.
void grip(cairo_t* cr) {
  const double centre = GRIP_SIZE.x / 2.0;
  cairo_rectangle(cr, centre - SHAFT_WIDTH / 2, GRIP_HEAD_BOTTOM - 4, SHAFT_WIDTH, GRIP_SIZE.y - GRIP_HEAD_BOTTOM + 4);
  cairo_pattern_t* chrome = cairo_pattern_create_linear(centre - SHAFT_WIDTH / 2, 0, centre + SHAFT_WIDTH / 2, 0);
  cairo_pattern_add_color_stop_rgb(chrome, 0, 0.45, 0.45, 0.48);
  cairo_pattern_add_color_stop_rgb(chrome, 0.35, 0.92, 0.92, 0.94);
  cairo_pattern_add_color_stop_rgb(chrome, 1, 0.30, 0.30, 0.33);
  cairo_set_source(cr, chrome);
  cairo_fill(cr);
  cairo_pattern_destroy(chrome);

  rounded_rectangle(cr, 1, 1, GRIP_SIZE.x - 2, GRIP_HEAD_BOTTOM - 1, 9);
  cairo_pattern_t* plastic = cairo_pattern_create_linear(0, 0, 0, GRIP_HEAD_BOTTOM);
  cairo_pattern_add_color_stop_rgb(plastic, 0, 0.30, 0.30, 0.31);
  cairo_pattern_add_color_stop_rgb(plastic, 0.4, 0.14, 0.14, 0.15);
  cairo_pattern_add_color_stop_rgb(plastic, 1, 0.06, 0.06, 0.07);
  cairo_set_source(cr, plastic);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(plastic);
  set_source(cr, grey(95));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  for (double row : {8.5, 13.5, 33.5, 38.5}) {
    cairo_move_to(cr, 8, row);
    cairo_line_to(cr, GRIP_SIZE.x - 8, row);
    set_source(cr, grey(12));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
  cairo_move_to(cr, 3, GRIP_INDEX_ROW);
  cairo_line_to(cr, GRIP_SIZE.x - 3, GRIP_INDEX_ROW);
  set_source(cr, WHITE);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// A white arrow pointing right at the scale, its middle on the bitmap's
// middle row.
void flaps_pointer(cairo_t* cr) {
  const double middle = FLAPS_POINTER_SIZE.y / 2.0, tip = FLAPS_POINTER_SIZE.x - 1;
  cairo_move_to(cr, 2, middle - 8);
  cairo_line_to(cr, tip - 14, middle - 8);
  cairo_line_to(cr, tip, middle);
  cairo_line_to(cr, tip - 14, middle + 8);
  cairo_line_to(cr, 2, middle + 8);
  cairo_close_path(cr);
  set_source(cr, DIAL_WHITE);
  cairo_fill_preserve(cr);
  set_source(cr, grey(60));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(QUADRANT_BITMAP, QUADRANT_SIZE.x, QUADRANT_SIZE.y, quadrant);
  art.bitmap(GRIP_BITMAP, GRIP_SIZE.x, GRIP_SIZE.y, grip);
  art.bitmap(FLAPS_POINTER_BITMAP, FLAPS_POINTER_SIZE.x, FLAPS_POINTER_SIZE.y, flaps_pointer);
}
