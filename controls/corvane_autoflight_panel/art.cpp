#include <algorithm>
#include <cmath>
#include <vector>

#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace corvane_autoflight_panel;

namespace {

constexpr Rgb PANEL_GREY = grey(52);
constexpr Rgb CONTROL_GREY = grey(150);
constexpr Rgb LIT_GREEN{0, 255, 0};
constexpr Rgb LEGEND = grey(225);

// Where the panel's digits land: the narrow seven-segment face fitted to the
// text box height (its cell has no descent, so digits stand from the box top
// to its bottom), left aligned, each character 0.55 of the height apart and
// each digit inked from 0.06 to 0.49 of it.
constexpr double ADVANCE = 0.55, INK_LEFT = 0.06, INK_RIGHT = 0.49;

struct Window {
  double left, top, right, bottom;
};
constexpr Window digits_of(const TextBox& box, int characters) {
  const double size = box.size.y;
  return {box.at.x + INK_LEFT * size, static_cast<double>(box.at.y),
          box.at.x + ((characters - 1) * ADVANCE + INK_RIGHT) * size, static_cast<double>(box.at.y + box.size.y)};
}
constexpr Window ALTITUDE_DIGITS = digits_of(ALTITUDE_READOUT, 5);
// The smaller vertical-speed digits stand in a window as tall as the
// altitude's, so the two windows line up.
constexpr Window in_rows_of(Window w, const Window& rows) { return {w.left, rows.top, w.right, rows.bottom}; }
constexpr Window VERTICAL_SPEED_DIGITS =
    in_rows_of(digits_of(VERTICAL_SPEED_READOUT, VERTICAL_SPEED_CHARACTERS), ALTITUDE_DIGITS);
constexpr Window HEADING_DIGITS = digits_of(HEADING_READOUT, 3);
constexpr Window SPEED_DIGITS = digits_of(SPEED_READOUT, 3);

// The knobs sit low in their bitmaps, clear of the digits above them, which
// reach the bottom row of their boxes.
constexpr Point VERTICAL_SPEED_KNOB_CENTRE{12.5, 14}, HOLD_KNOB_CENTRE{16.5, 19.5};
constexpr Point on_panel(PIXPOINT at, Point centre) { return {at.x + centre.x, at.y + centre.y}; }
constexpr Point VERTICAL_SPEED_KNOB = on_panel(VERTICAL_SPEED_KNOB_AT, VERTICAL_SPEED_KNOB_CENTRE);
constexpr Point HEADING_KNOB = on_panel(HEADING_KNOB_AT, HOLD_KNOB_CENTRE);
constexpr Point SPEED_KNOB = on_panel(SPEED_KNOB_AT, HOLD_KNOB_CENTRE);
// The ALT knob is painted on the panel: it has no lamp. It stands between
// its minus and plus halves.
constexpr Point ALTITUDE_KNOB{(ALTITUDE_DOWN_AREA.x + ALTITUDE_UP_AREA.x + ALTITUDE_UP_AREA.width) / 2.0, 103};
constexpr double VERTICAL_SPEED_KNOB_RADIUS = 10, HOLD_KNOB_RADIUS = 13.5, ALTITUDE_KNOB_RADIUS = 13;

const TextStyle legend_style{.size = 8, .colour = LEGEND, .face = "DejaVu Sans Condensed"};
const TextStyle sign_style{.size = 11, .colour = LEGEND};

// Dark recesses with a grey rim, a little round the digits. Where two
// readouts stand closer than that, a rim's width of grey parts them halfway
// between their digits, so that neither reads as part of the other.
void readout_windows(cairo_t* cr, std::initializer_list<Window> windows) {
  constexpr double side = 3, above = 3, below = 1, rim = 2;
  std::vector<Window> recesses;
  for (const Window& w : windows) recesses.push_back({w.left - side, w.top - above, w.right + side, w.bottom + below});
  for (Window& a : recesses)
    for (Window& b : recesses) {
      const bool side_by_side = a.right < b.right && a.top < b.bottom && b.top < a.bottom;
      if (!side_by_side || b.left - a.right >= rim) continue;
      const double parting = std::round((a.right - side + b.left + side) / 2);
      a.right = std::min(a.right, parting - rim / 2);
      b.left = std::max(b.left, parting + rim / 2);
    }
  for (const Window& r : recesses)
    rounded_rectangle(cr, r.left - rim, r.top - rim, r.right - r.left + 2 * rim, r.bottom - r.top + 2 * rim, 2);
  set_source(cr, grey(110));
  cairo_fill(cr);
  for (const Window& r : recesses) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  set_source(cr, grey(14));
  cairo_fill(cr);
}

// A square push button seen from the front, lit pure green when its mode is
// engaged.
void button(cairo_t* cr, double x, double y, bool lit) {
  rounded_rectangle(cr, x + 0.5, y + 0.5, BUTTON_SIZE.x - 1, BUTTON_SIZE.y - 1, 2.5);
  set_source(cr, grey(28));
  cairo_fill(cr);
  rounded_rectangle(cr, x + 2, y + 2, BUTTON_SIZE.x - 4, BUTTON_SIZE.y - 4, 1.5);
  set_source(cr, lit ? LIT_GREEN : CONTROL_GREY);
  cairo_fill(cr);
  if (!lit) {
    // A highlight along the top edge of the unlit cap.
    cairo_rectangle(cr, x + 3, y + 2.5, BUTTON_SIZE.x - 6, 2);
    set_source(cr, grey(190));
    cairo_fill(cr);
  }
}

// A round knob: knurled skirt, and a cap that lights pure green.
void knob(cairo_t* cr, Point centre, double radius, bool lit) {
  knurled_knob(cr, centre, radius, 20, lit ? Rgb{0, 110, 0} : grey(60));
  circle(cr, centre, radius * 0.62);
  set_source(cr, lit ? LIT_GREEN : CONTROL_GREY);
  cairo_fill(cr);
}

void thumb_wheel(cairo_t* cr) {
  const double left = VERTICAL_SPEED_UP_AREA.x + 2, right = VERTICAL_SPEED_DOWN_AREA.x + VERTICAL_SPEED_DOWN_AREA.width - 1;
  const double top = VERTICAL_SPEED_DOWN_AREA.y + 2, bottom = VERTICAL_SPEED_UP_AREA.y + VERTICAL_SPEED_UP_AREA.height - 2;
  // The slot, then the wheel's rim seen edge-on, darker toward its ends.
  rounded_rectangle(cr, left - 3, top - 3, right - left + 6, bottom - top + 6, 3);
  set_source(cr, grey(12));
  cairo_fill(cr);
  cairo_pattern_t* rim = cairo_pattern_create_linear(0, top, 0, bottom);
  cairo_pattern_add_color_stop_rgb(rim, 0.0, 0.10, 0.10, 0.10);
  cairo_pattern_add_color_stop_rgb(rim, 0.5, 0.62, 0.62, 0.62);
  cairo_pattern_add_color_stop_rgb(rim, 1.0, 0.10, 0.10, 0.10);
  cairo_rectangle(cr, left, top, right - left, bottom - top);
  cairo_set_source(cr, rim);
  cairo_fill(cr);
  cairo_pattern_destroy(rim);
  // Ridges, closer together toward the ends as the rim curves away.
  const double middle = (top + bottom) / 2, half = (bottom - top) / 2;
  cairo_set_line_width(cr, 1);
  set_source(cr, grey(20), 0.8);
  for (int i = -9; i <= 9; ++i) {
    const double y = middle + half * std::sin(i * 0.16);
    cairo_move_to(cr, left, y);
    cairo_line_to(cr, right, y);
  }
  cairo_stroke(cr);
}

void draw_panel(cairo_t* cr) {
  square_case(cr, 0, 0, PANEL_SIZE.x, PANEL_SIZE.y, 7, PANEL_GREY);
  for (Point at : {Point{8, 8}, Point{353, 8}, Point{8, 129}, Point{353, 129}}) screw(cr, at, 3.5);
  text_centred(cr, {180.5, 14}, "AUTOPILOT", {.size = 10, .colour = LEGEND});

  // Vertical speed: the thumb wheel, DN turning it up and away, UP toward the pilot.
  thumb_wheel(cr);
  text_centred(cr, {34, 29}, "DN", legend_style);
  text_centred(cr, {34, 128}, "UP", legend_style);

  readout_windows(cr, {VERTICAL_SPEED_DIGITS, ALTITUDE_DIGITS, HEADING_DIGITS, SPEED_DIGITS});
  text_centred(cr, {80, 49}, "VS", legend_style);
  text_centred(cr, {150, 49}, "ALT", legend_style);
  text_centred(cr, {272, 54}, "HDG", legend_style);
  text_centred(cr, {330, 54}, "SPD", legend_style);

  knob(cr, VERTICAL_SPEED_KNOB, VERTICAL_SPEED_KNOB_RADIUS, false);
  text_centred(cr, {VERTICAL_SPEED_KNOB.x, 113}, "SET", legend_style);

  knob(cr, ALTITUDE_KNOB, ALTITUDE_KNOB_RADIUS, false);
  text_centred(cr, {ALTITUDE_KNOB.x - 21, ALTITUDE_KNOB.y}, "\u2212", sign_style);
  text_centred(cr, {ALTITUDE_KNOB.x + 21, ALTITUDE_KNOB.y}, "+", sign_style);
  text_centred(cr, {ALTITUDE_KNOB.x, 124}, "SET", legend_style);

  // The mode buttons: A/P and ALT named above, NAV and APP below.
  for (PIXPOINT at : {AUTOPILOT_BUTTON_AT, ALTITUDE_BUTTON_AT, NAV_BUTTON_AT, APPROACH_BUTTON_AT})
    button(cr, at.x, at.y, false);
  text_centred(cr, {AUTOPILOT_BUTTON_AT.x + BUTTON_SIZE.x / 2.0, 49}, "A/P", legend_style);
  text_centred(cr, {ALTITUDE_BUTTON_AT.x + BUTTON_SIZE.x / 2.0, 49}, "ALT", legend_style);
  text_centred(cr, {NAV_BUTTON_AT.x + BUTTON_SIZE.x / 2.0, 114}, "NAV", legend_style);
  text_centred(cr, {APPROACH_BUTTON_AT.x + BUTTON_SIZE.x / 2.0, 114}, "APP", legend_style);

  for (Point at : {HEADING_KNOB, SPEED_KNOB}) {
    knob(cr, at, HOLD_KNOB_RADIUS, false);
    text_centred(cr, {at.x - 21, at.y}, "\u2212", sign_style);
    text_centred(cr, {at.x + 21, at.y}, "+", sign_style);
    text_centred(cr, {at.x, 126}, "HOLD", legend_style);
  }
}

const BitmapOptions keep_green{.exact_colours = {LIT_GREEN}};

void button_images(Artwork& art, ID id) {
  art.bitmap(id, BUTTON_SIZE.x, BUTTON_SIZE.y, [](cairo_t* cr) { button(cr, 0, 0, false); });
  art.bitmap(id + 1, BUTTON_SIZE.x, BUTTON_SIZE.y, [](cairo_t* cr) { button(cr, 0, 0, true); }, keep_green);
}

void knob_images(Artwork& art, ID id, PIXPOINT size, Point centre, double radius) {
  art.bitmap(id, size.x, size.y, [=](cairo_t* cr) { knob(cr, centre, radius, false); });
  art.bitmap(id + 1, size.x, size.y, [=](cairo_t* cr) { knob(cr, centre, radius, true); }, keep_green);
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(PANEL_BITMAP, PANEL_SIZE.x, PANEL_SIZE.y, draw_panel);
  button_images(art, AUTOPILOT_BUTTON_BITMAP);
  button_images(art, ALTITUDE_BUTTON_BITMAP);
  button_images(art, NAV_BUTTON_BITMAP);
  button_images(art, APPROACH_BUTTON_BITMAP);
  knob_images(art, VERTICAL_SPEED_KNOB_BITMAP, VERTICAL_SPEED_KNOB_SIZE, VERTICAL_SPEED_KNOB_CENTRE, VERTICAL_SPEED_KNOB_RADIUS);
  knob_images(art, HEADING_KNOB_BITMAP, HOLD_KNOB_SIZE, HOLD_KNOB_CENTRE, HOLD_KNOB_RADIUS);
  knob_images(art, SPEED_KNOB_BITMAP, HOLD_KNOB_SIZE, HOLD_KNOB_CENTRE, HOLD_KNOB_RADIUS);
}
