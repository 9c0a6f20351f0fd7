#include <cmath>
#include <string>

#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace corvane_nav_situation;

namespace {

// The card as drawn on its texture, whose centre lies on the turning centre.
constexpr Point CARD_CENTRE{COMPASS_CARD_CENTRE.x, COMPASS_CARD_CENTRE.y};
constexpr double CARD_RADIUS = 99;  // covers the whole window at every heading

// The window: columns 27 to 205, rows 27 to 210.
constexpr Point WINDOW_CENTRE{116.5, 119};
constexpr double WINDOW_HALF_WIDTH = 89.5, WINDOW_HALF_HEIGHT = 92;
constexpr double BEZEL_OUTER = 108;

// The course pointer's table says where it points for each relative course.
const Calibration RELATIVE_COURSE(COURSE_POINTER_AT, COURSE_SCALE);
const Point COURSE_PIVOT = RELATIVE_COURSE.pivot();

// Full deviation, 127 units, is three dots each side.
constexpr double DEVIATION_DOT = -127 * DEVIATION_SCALE / 3;
constexpr Point GLIDESLOPE_CENTRE{212, 120.5};
constexpr double GLIDESLOPE_DOT = 38.25 / 3;

constexpr Point HEADING_KNOB{26, 206}, COURSE_KNOB{205, 204};

constexpr Rgb CARD = grey(22);
constexpr Rgb COURSE_COLOUR{250, 205, 40};
constexpr Rgb BUG_COLOUR{255, 120, 20};

void face(cairo_t* cr) {
  square_case(cr, 0, 0, 229, 228, 8, grey(44));
  dial_face(cr, WINDOW_CENTRE, BEZEL_OUTER - 4, grey(12));
}

// Heading h is drawn h degrees clockwise from the top, so that the card,
// turned counterclockwise by the heading, brings it under the lubber line.
void card(cairo_t* cr) {
  circle(cr, CARD_CENTRE, CARD_RADIUS);
  set_source(cr, CARD);
  cairo_fill(cr);
  const TickStyle five{.inner = 79.5, .outer = 85, .width = 1.1, .colour = WHITE};
  const TickStyle ten{.inner = 75, .outer = 85, .width = 1.6, .colour = WHITE};
  for (int h = 0; h < 360; h += 5) tick(cr, CARD_CENTRE, 270 + h, h % 10 == 0 ? ten : five);
  const char* const legends[] = {"N", "3", "6", "E", "12", "15", "S", "21", "24", "W", "30", "33"};
  for (int i = 0; i < 12; ++i) {
    const bool cardinal = i % 3 == 0;
    const TextStyle style{.size = cardinal ? 12.5 : 10.5, .colour = WHITE, .bold = true,
                          .face = "DejaVu Sans Condensed"};
    radial_text(cr, CARD_CENTRE, 66, 270 + 30.0 * i, legends[i], style);
  }
}

// Index marks just outside the window, where the course pointer points for
// relative courses of 45, 90, 135, 180, 225, 270 and 315 degrees.
void course_index_marks(cairo_t* cr) {
  for (int relative = 45; relative < 360; relative += 45) {
    const double a = RELATIVE_COURSE.angle(relative);
    const double c = std::cos(radians(a)), s = std::sin(radians(a));
    double r = 40;
    while (std::pow((COURSE_PIVOT.x + r * c - WINDOW_CENTRE.x) / WINDOW_HALF_WIDTH, 2) +
               std::pow((COURSE_PIVOT.y + r * s - WINDOW_CENTRE.y) / WINDOW_HALF_HEIGHT, 2) <
           1)
      r += 0.25;
    if (relative % 90 == 0) triangle_mark(cr, COURSE_PIVOT, a, r + 0.5, 7, 7, WHITE);
    else tick(cr, COURSE_PIVOT, a, {.inner = r + 0.5, .outer = r + 6, .width = 2, .colour = WHITE});
  }
}

void glideslope_scale(cairo_t* cr) {
  set_source(cr, WHITE);
  for (int k : {-3, -2, -1, 1, 2, 3}) {
    circle(cr, {GLIDESLOPE_CENTRE.x, GLIDESLOPE_CENTRE.y + k * GLIDESLOPE_DOT}, 2);
    cairo_fill(cr);
  }
  cairo_rectangle(cr, GLIDESLOPE_CENTRE.x - 4, GLIDESLOPE_CENTRE.y - 0.75, 8, 1.5);
  cairo_fill(cr);
}

void knob(cairo_t* cr, Point at, double radius, const char* caption, Point caption_at) {
  circle(cr, at, radius + 1.5);
  set_source(cr, grey(26));
  cairo_fill(cr);
  knurled_knob(cr, at, radius, 26, grey(42));
  text_centred(cr, caption_at, caption, {.size = 7, .colour = DIAL_WHITE, .face = "DejaVu Sans Condensed"});
}

// The bezel round the window, the two knobs and the glideslope scale; the
// corners stay open.
void bezel_frame(cairo_t* cr) {
  circle(cr, WINDOW_CENTRE, BEZEL_OUTER);
  set_source(cr, grey(30));
  cairo_fill(cr);
  bezel(cr, WINDOW_CENTRE, BEZEL_OUTER, BEZEL_OUTER - 7, grey(78));
  course_index_marks(cr);
  glideslope_scale(cr);
  knob(cr, HEADING_KNOB, 19, "HDG", {26, 180});
  knob(cr, COURSE_KNOB, 21, "CRS", {205, 176});

  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  set_source(cr, WINDOW);
  cairo_save(cr);
  cairo_translate(cr, WINDOW_CENTRE.x, WINDOW_CENTRE.y);
  cairo_scale(cr, WINDOW_HALF_WIDTH, WINDOW_HALF_HEIGHT);
  cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979);
  cairo_restore(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Drawn pointing right from the pivot: the arrowhead segment, the tail
// segment, and between them the gap where the deviation bar moves, crossed by
// the column of deviation dots. At zero deviation the bar, 42 pixels ahead of
// the card's centre and 37 behind it, joins the two segments into one line.
void course_pointer(cairo_t* cr) {
  const Point pivot = pixel_centre(COURSE_POINTER_PIVOT);
  pointer_bar(cr, pivot, 41.5, 50, 4, COURSE_COLOUR, false);
  cairo_move_to(cr, pivot.x + 48, pivot.y - 6.5);
  cairo_line_to(cr, pivot.x + 55.5, pivot.y);
  cairo_line_to(cr, pivot.x + 48, pivot.y + 6.5);
  cairo_close_path(cr);
  set_source(cr, COURSE_COLOUR);
  cairo_fill(cr);
  pointer_bar(cr, pivot, -63.5, -37.5, 4, COURSE_COLOUR, false);
  cairo_set_line_width(cr, 1.3);
  set_source(cr, WHITE);
  for (int k : {-3, -2, -1, 1, 2, 3}) {
    circle(cr, {pivot.x, pivot.y + k * DEVIATION_DOT}, 2.2);
    cairo_stroke(cr);
  }
}

// Mend: columns 112 to 115, either side of the texture's centre, so that at
// zero deviation the bar lies along the course pointer at every course (first
// columns 114 to 118, 2.5 pixels to the right of it).
void deviation_bar(cairo_t* cr) {
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  set_source(cr, COURSE_COLOUR);
  cairo_rectangle(cr, DEVIATION_BAR_CENTRE.x - 2, 77, 4, 79);
  cairo_fill(cr);
}

// A triangle on the bezel and a line below it over the card's marks, short
// of the numerals, both over the card's top: column 4 of the icon stands on
// the card's turning centre.
void lubber_line(cairo_t* cr) {
  const double middle = 4.5;
  set_source(cr, WHITE);
  cairo_move_to(cr, middle - 4.5, 1);
  cairo_line_to(cr, middle + 4.5, 1);
  cairo_line_to(cr, middle, 10);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_rectangle(cr, middle - 1, 9, 2, 11);
  cairo_fill(cr);
}

void glideslope_pointer(cairo_t* cr) {
  cairo_move_to(cr, 0.5, 5.5);
  cairo_line_to(cr, 11.5, 0.5);
  cairo_line_to(cr, 11.5, 10.5);
  cairo_close_path(cr);
  set_source(cr, COURSE_COLOUR);
  cairo_fill(cr);
}

// Drawn pointing right from the pivot: the notched bug at the far end, its
// notch on the pivot's row.
void heading_bug(cairo_t* cr) {
  const double middle = pixel_centre(HEADING_BUG_PIVOT).y;
  set_source(cr, BUG_COLOUR);
  cairo_rectangle(cr, 80, middle - 6.5, 10, 5);
  cairo_rectangle(cr, 80, middle + 1.5, 10, 5);
  cairo_fill(cr);
  cairo_rectangle(cr, 80, middle - 6.5, 4, 13);
  cairo_fill(cr);
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  const BitmapOptions with_window{.has_window = true, .exact_colours = {}};
  const auto [w, h] = GAUGE_SIZE;
  art.bitmap(FACE_BITMAP, w, h, face);
  art.bitmap(COMPASS_CARD_BITMAP, w, h, card);
  art.bitmap(COMPASS_CARD_BITMAP + 1, SPRITE_FRAME_SIZE.x, SPRITE_FRAME_SIZE.y, bezel_frame, with_window);
  art.bitmap(COURSE_POINTER_BITMAP, COURSE_POINTER_SIZE.x, COURSE_POINTER_SIZE.y, course_pointer);
  art.bitmap(DEVIATION_BAR_BITMAP, w, h, deviation_bar);
  art.bitmap(DEVIATION_BAR_BITMAP + 1, SPRITE_FRAME_SIZE.x, SPRITE_FRAME_SIZE.y, bezel_frame, with_window);
  art.bitmap(LUBBER_LINE_BITMAP, LUBBER_LINE_SIZE.x, LUBBER_LINE_SIZE.y, lubber_line);
  art.bitmap(LUBBER_LINE_BITMAP + 1, LUBBER_LINE_SIZE.x, LUBBER_LINE_SIZE.y, lubber_line);
  art.bitmap(GLIDESLOPE_POINTER_BITMAP, GLIDESLOPE_POINTER_SIZE.x, GLIDESLOPE_POINTER_SIZE.y, glideslope_pointer);
  art.bitmap(HEADING_BUG_BITMAP, HEADING_BUG_SIZE.x, HEADING_BUG_SIZE.y, heading_bug);
}
