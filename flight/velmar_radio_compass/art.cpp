#include <string>

#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace velmar_radio_compass;

namespace {

// The card turns about the middle of its 256 x 256 frame.
constexpr Point TURN_CENTRE{GAUGE_SIZE.x / 2.0, GAUGE_SIZE.y / 2.0};
// The card as drawn on its texture, whose centre lies on the turning centre.
constexpr Point CARD_ON_TEXTURE{CARD_CENTRE.x, CARD_CENTRE.y};
// The window, a little left of and below the turning centre: the card must
// reach 2.3 pixels beyond it to cover it at every heading.
constexpr Point WINDOW_CENTRE{WINDOW_TOP_LEFT.x + WINDOW_DIAMETER / 2.0, WINDOW_TOP_LEFT.y + WINDOW_DIAMETER / 2.0};
constexpr double WINDOW_RADIUS = WINDOW_DIAMETER / 2.0;
constexpr double CARD_RADIUS = 106;
// The marks stay inside the window whichever way the card is turned.
constexpr double TICKS_OUTER = 95;

constexpr Rgb CARD_BLACK = grey(18);
constexpr Rgb POINTER_YELLOW{245, 200, 60};

// Heading h is drawn h degrees clockwise from the top, so that the card,
// turned counterclockwise by the heading, brings it under the index.
void card(cairo_t* cr, Point centre) {
  circle(cr, centre, CARD_RADIUS);
  set_source(cr, CARD_BLACK);
  cairo_fill(cr);
  const TickStyle five{.inner = TICKS_OUTER - 5, .outer = TICKS_OUTER, .width = 1.1, .colour = DIAL_WHITE};
  const TickStyle ten{.inner = TICKS_OUTER - 10, .outer = TICKS_OUTER, .width = 1.8, .colour = DIAL_WHITE};
  for (int h = 0; h < 360; h += 5) tick(cr, centre, 270 + h, h % 10 == 0 ? ten : five);
  for (int h = 0; h < 360; h += 30)
    radial_text(cr, centre, 71, 270 + h, std::to_string(h / 10), {.size = h % 90 == 0 ? 17.0 : 14.0, .colour = WHITE});
  legend(cr, {centre.x, centre.y + 34}, {"RADIO", "COMPASS"}, {.size = 8, .colour = grey(190)}, 1.3);
}

void card_texture(cairo_t* cr) { card(cr, CARD_ON_TEXTURE); }

// The variation knob at the lower left, with its legend.
void variation_knob(cairo_t* cr) {
  const Point at{27, 229};
  circle(cr, at, 20);
  set_source(cr, grey(22));
  cairo_fill(cr);
  knurled_knob(cr, at, 17, 24, grey(45));
  const TextStyle legend_style{.size = 8, .colour = DIAL_WHITE};
  text_centred(cr, {at.x, at.y - 27}, "VAR", legend_style);
  text_centred(cr, {at.x + 26, at.y - 12}, "W", legend_style);
  text_centred(cr, {at.x - 13, at.y - 21}, "E", legend_style);
}

void face(cairo_t* cr) {
  square_case(cr, 0, 0, GAUGE_SIZE.x, GAUGE_SIZE.y, 10, grey(40));
  for (Point at : {Point{13, 13}, Point{243, 13}, Point{243, 243}}) screw(cr, at, 6);
  bezel(cr, WINDOW_CENTRE, WINDOW_RADIUS + 11, WINDOW_RADIUS + 1, grey(70));
  circle(cr, WINDOW_CENTRE, WINDOW_RADIUS + 1);
  set_source(cr, grey(10));
  cairo_fill(cr);
  // Printed under the window, as the card stands at heading 0.
  card(cr, TURN_CENTRE);
  // The index over the card's top, where the heading is read.
  triangle_mark(cr, TURN_CENTRE, 270, WINDOW_CENTRE.y - WINDOW_TOP_LEFT.y + 1, 10, 9, WHITE);
  variation_knob(cr);
}

// The window, with a thin arc at its top and a dot at each end of it, 45
// degrees either side of the index.
void frame_image(cairo_t* cr) {
  window_circle(cr, WINDOW_CENTRE, WINDOW_RADIUS);
  arc_line(cr, TURN_CENTRE, 98, 225, 315, 1, grey(200));
  for (double a : {225.0, 315.0}) {
    circle(cr, polar(TURN_CENTRE, 98, a), 2.2);
    set_source(cr, WHITE);
    cairo_fill(cr);
  }
}

// Drawn pointing right from the pivot: the arrowhead at the right end, the
// round hub, and a split tail to the left.
void pointer_bitmap(cairo_t* cr) {
  const Point pivot = pixel_centre(POINTER_PIVOT);
  const double tip = POINTER_SIZE.x - pivot.x;
  pointer_bar(cr, pivot, -pivot.x + 12, tip - 16, 3.5, POINTER_YELLOW, false);
  cairo_move_to(cr, pivot.x + tip, pivot.y);
  cairo_line_to(cr, pivot.x + tip - 20, pivot.y - 7);
  cairo_line_to(cr, pivot.x + tip - 16, pivot.y);
  cairo_line_to(cr, pivot.x + tip - 20, pivot.y + 7);
  cairo_close_path(cr);
  set_source(cr, POINTER_YELLOW);
  cairo_fill(cr);
  // The tail's feathers.
  cairo_set_line_width(cr, 2.2);
  for (double x : {0.5, 6.5}) {
    cairo_move_to(cr, x + 10, pivot.y);
    cairo_line_to(cr, x, pivot.y - 6);
    cairo_move_to(cr, x + 10, pivot.y);
    cairo_line_to(cr, x, pivot.y + 6);
  }
  cairo_stroke(cr);
  hub(cr, pivot, 7, grey(80));
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  const auto [w, h] = GAUGE_SIZE;
  art.bitmap(FACE_BITMAP, w, h, face);
  art.bitmap(CARD_BITMAP, w, h, card_texture);
  art.bitmap(CARD_BITMAP + 1, w, h, frame_image, {.has_window = true, .exact_colours = {}});
  art.bitmap(POINTER_BITMAP, POINTER_SIZE.x, POINTER_SIZE.y, pointer_bitmap);
}
