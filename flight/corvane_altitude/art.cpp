#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace corvane_altitude;

namespace {

const Calibration SCALE(DIAL_CENTRE, ALTITUDE_SCALE);
constexpr Point PIVOT = pixel_centre(DIAL_CENTRE);

// Where the panel's glyphs land: fitted to the text box height (the font's
// ascent and descent fill it), left aligned, in a monospace whose advance is
// 0.6 of its size and whose digits stand from 0.164 to 0.843 of it below the
// box top.
struct Readout {
  double x, y, height;
  int characters;
};
constexpr Readout readout(const TextBox& box, int characters) {
  return {static_cast<double>(box.at.x), static_cast<double>(box.at.y), static_cast<double>(box.size.y), characters};
}
constexpr double SIZE_PER_BOX_HEIGHT = 1 / 1.134;
constexpr double ADVANCE = 0.6, DIGIT_TOP = 0.164, DIGIT_BOTTOM = 0.843;
constexpr Readout ALTITUDE_READOUT = readout(ALTITUDE_COUNTER, 5);
constexpr Readout HECTOPASCAL_READOUT = readout(HECTOPASCAL_WINDOW, 4);
constexpr Readout INCHES_READOUT = readout(INCHES_OF_MERCURY_WINDOW, 5);

double text_width(const Readout& box) { return box.characters * box.height * SIZE_PER_BOX_HEIGHT * ADVANCE; }

// A readout window: a dark recess in a grey rim, just round the digits.
void text_window(cairo_t* cr, const Readout& box) {
  const double size = box.height * SIZE_PER_BOX_HEIGHT;
  const double margin = 3;
  const double x = box.x - margin, y = box.y + size * DIGIT_TOP - margin;
  const double w = text_width(box) + 2 * margin, h = size * (DIGIT_BOTTOM - DIGIT_TOP) + 2 * margin;
  rounded_rectangle(cr, x - 2, y - 2, w + 4, h + 4, 2);
  set_source(cr, grey(120));
  cairo_fill(cr);
  cairo_rectangle(cr, x, y, w, h);
  set_source(cr, NEAR_BLACK);
  cairo_fill(cr);
}

void draw_background(cairo_t* cr) {
  square_case(cr, 0, 0, BACKGROUND_SIZE.x, BACKGROUND_SIZE.y, 16);
  // Three screws: the knob takes the lower left corner.
  for (Point at : {Point{15, 15}, Point{295, 15}, Point{295, 297}}) screw(cr, at, 6);
  bezel(cr, PIVOT, 146, 135);
  dial_face(cr, PIVOT, 135, grey(12));

  // A mark every 20 ft, longer at 50, longest with its numeral every hundred.
  const TickStyle hundred{.inner = 113, .outer = 131, .width = 4.5};
  const TickStyle fifty{.inner = 119, .outer = 131, .width = 3};
  const TickStyle twenty{.inner = 123, .outer = 131, .width = 2};
  for (int feet = 0; feet < 1000; feet += 20)
    tick(cr, PIVOT, SCALE.angle(feet), feet % 100 == 0 ? hundred : feet % 50 == 0 ? fifty : twenty);
  const TextStyle numerals{.size = 20, .face = "DejaVu Sans"};
  for (int hundreds = 0; hundreds <= 9; ++hundreds)
    numeral(cr, PIVOT, 102, SCALE.angle(hundreds * 100), std::to_string(hundreds), numerals);

  const TextStyle small{.size = 8.5, .colour = grey(200)};
  text_centred(cr, {PIVOT.x, 183}, "100 FEET", small);

  text_window(cr, ALTITUDE_READOUT);
  text_window(cr, HECTOPASCAL_READOUT);
  text_window(cr, INCHES_READOUT);
  // The labels go over the setting windows: below them stand the 4 and the 6.
  text_centred(cr, {HECTOPASCAL_READOUT.x + text_width(HECTOPASCAL_READOUT) / 2, HECTOPASCAL_READOUT.y - 4}, "HPa", small);
  text_centred(cr, {INCHES_READOUT.x + text_width(INCHES_READOUT) / 2, INCHES_READOUT.y - 4}, "IN HG", small);

  hub(cr, PIVOT, 9, grey(110));
  glass_glare(cr, PIVOT, 135);

  // The barometric knob in the lower left corner of the case.
  const Point knob{41, 280};
  knurled_knob(cr, knob, 29, 30, grey(45));
  text_centred(cr, knob, "B", {.size = 20, .colour = WHITE});
}

// Pointing right from its tail at the pivot, with a diamond tip; a
// dark edge keeps it readable over the numerals and the counter.
void draw_pointer(cairo_t* cr) {
  const double axis = pixel_centre(POINTER_PIVOT).y;
  auto outline = [&](double shaft, double diamond, double tip) {
    cairo_move_to(cr, 0, axis - shaft);
    cairo_line_to(cr, 81, axis - shaft);
    cairo_line_to(cr, 95, axis - diamond);
    cairo_line_to(cr, tip, axis);
    cairo_line_to(cr, 95, axis + diamond);
    cairo_line_to(cr, 81, axis + shaft);
    cairo_line_to(cr, 0, axis + shaft);
    cairo_close_path(cr);
  };
  outline(3.5, 9.5, 116);
  set_source(cr, NEAR_BLACK);
  cairo_fill(cr);
  outline(2, 7.5, 113.5);
  set_source(cr, grey(245));
  cairo_fill(cr);
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(BACKGROUND_BITMAP, BACKGROUND_SIZE.x, BACKGROUND_SIZE.y, draw_background);
  art.bitmap(POINTER_BITMAP, POINTER_SIZE.x, POINTER_SIZE.y, draw_pointer);
}
