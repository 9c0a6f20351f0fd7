// The gyro compass: a dark card with 5-degree marks and the cardinal and
// 30-degree legends, turning under a ring with index marks every 45 degrees
// (the main one at the top), a long amber bug pointer, and the bug knob at
// the lower right.
#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace brisa_gyro_compass;

namespace {

// The card is drawn about its texture centre, which the panel brings to the
// middle of the 302 x 306 frame: there it turns.
constexpr Point CARD_AT{CARD_CENTRE.x, CARD_CENTRE.y};
constexpr Point TURN_CENTRE{GAUGE_SIZE.x / 2.0, GAUGE_SIZE.y / 2.0};
constexpr double CARD_RADIUS = 128;  // covers the window at every heading

// The window, columns and rows 27 to 274, and the ring round it.
constexpr Point WINDOW_CENTRE{(CARD_WINDOW_FIRST + CARD_WINDOW_LAST + 1) / 2.0,
                              (CARD_WINDOW_FIRST + CARD_WINDOW_LAST + 1) / 2.0};
constexpr double WINDOW_RADIUS = (CARD_WINDOW_LAST + 1 - CARD_WINDOW_FIRST) / 2.0;
constexpr double RING_OUTER = 141;

constexpr Point KNOB_AT{257, 283};
constexpr double KNOB_RADIUS = 19;

constexpr Rgb CARD_COLOUR = grey(20);
constexpr Rgb BUG_COLOUR{255, 150, 30};

const char* const LEGENDS[] = {"N", "3", "6", "E", "12", "15", "S", "21", "24", "W", "30", "33"};

// Heading h is drawn h degrees clockwise from the top, so that the card,
// turned counterclockwise by the heading, brings it to the top index.
void compass_dial(cairo_t* cr, Point centre, double radius) {
  circle(cr, centre, radius);
  set_source(cr, CARD_COLOUR);
  cairo_fill(cr);
  const TickStyle five{.inner = 112, .outer = 121, .width = 1.4, .colour = WHITE};
  const TickStyle ten{.inner = 105, .outer = 121, .width = 2.2, .colour = WHITE};
  for (int h = 0; h < 360; h += 5) tick(cr, centre, 270 + h, h % 10 == 0 ? ten : five);
  for (int i = 0; i < 12; ++i) {
    const bool cardinal = i % 3 == 0;
    radial_text(cr, centre, 84, 270 + 30.0 * i, LEGENDS[i],
                {.size = cardinal ? 21.0 : 17.0, .colour = WHITE, .face = "DejaVu Sans Condensed"});
  }
  text_centred(cr, {centre.x, centre.y + 38}, "Gyro Compass", {.size = 13, .colour = grey(200), .bold = false});
}

void card(cairo_t* cr) { compass_dial(cr, CARD_AT, CARD_RADIUS); }

void bug_knob(cairo_t* cr) {
  circle(cr, KNOB_AT, KNOB_RADIUS + 2);
  set_source(cr, grey(24));
  cairo_fill(cr);
  knurled_knob(cr, KNOB_AT, KNOB_RADIUS, 24, grey(44));
  const TextStyle sign{.size = 22, .colour = DIAL_WHITE};
  text_centred(cr, {KNOB_AT.x - 31, KNOB_AT.y}, "\u2212", sign);
  text_centred(cr, {KNOB_AT.x + 31, KNOB_AT.y}, "+", sign);
}

// The case with three screws, the fixed dial under the card, and the knob
// in the fourth corner.
void face(cairo_t* cr) {
  square_case(cr, 0, 0, GAUGE_SIZE.x, GAUGE_SIZE.y, 14);
  for (Point at : {Point{17, 17}, Point{285, 17}, Point{17, 289}}) screw(cr, at, 7);
  compass_dial(cr, WINDOW_CENTRE, WINDOW_RADIUS + 2);
  bug_knob(cr);
}

// The ring, its index marks, and the window: exact (1, 1, 1) where the card shows.
void ring(cairo_t* cr) {
  circle(cr, WINDOW_CENTRE, RING_OUTER + 2);
  set_source(cr, grey(22));
  cairo_fill(cr);
  bezel(cr, WINDOW_CENTRE, RING_OUTER, WINDOW_RADIUS - 1, grey(70));
  for (int k = 0; k < 8; ++k) {
    const bool top = k == 0;
    triangle_mark(cr, TURN_CENTRE, 270 + 45.0 * k, WINDOW_RADIUS - 1, top ? 13 : 9, top ? 12 : 8,
                  top ? WHITE : DIAL_WHITE);
  }
  glass_glare(cr, WINDOW_CENTRE, RING_OUTER, 0.08);
  window_circle(cr, WINDOW_CENTRE, WINDOW_RADIUS);
}

// Drawn pointing right from the pivot at (92, 13): a pointed head reaching
// over the card's marks, a round hub, and a forked tail.
void bug_pointer(cairo_t* cr) {
  const Point pivot = pixel_centre(BUG_POINTER_PIVOT);
  const double head = BUG_POINTER_SIZE.x - 1 - BUG_POINTER_PIVOT.x;  // pivot to tip
  pointer(cr, pivot, {.length = head, .width = 4, .tip_length = 18, .tail_length = 80, .tail_width = 4,
                      .colour = BUG_COLOUR});
  cairo_move_to(cr, pivot.x + head - 18, pivot.y - 7);
  cairo_line_to(cr, pivot.x + head, pivot.y);
  cairo_line_to(cr, pivot.x + head - 18, pivot.y + 7);
  cairo_close_path(cr);
  set_source(cr, BUG_COLOUR);
  cairo_fill(cr);
  const double tail = -BUG_POINTER_PIVOT.x + 1;
  cairo_move_to(cr, pivot.x + tail, pivot.y - 8);
  cairo_line_to(cr, pivot.x + tail + 14, pivot.y - 2);
  cairo_line_to(cr, pivot.x + tail + 14, pivot.y + 2);
  cairo_line_to(cr, pivot.x + tail, pivot.y + 8);
  cairo_line_to(cr, pivot.x + tail + 5, pivot.y);
  cairo_close_path(cr);
  cairo_fill(cr);
  hub(cr, pivot, 8, grey(80));
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  const auto [w, h] = GAUGE_SIZE;
  art.bitmap(FACE_BITMAP, w, h, face);
  art.bitmap(CARD_BITMAP, w, h, card);
  art.bitmap(CARD_BITMAP + 1, w, h, ring, {.has_window = true});
  art.bitmap(BUG_POINTER_BITMAP, BUG_POINTER_SIZE.x, BUG_POINTER_SIZE.y, bug_pointer);
}
