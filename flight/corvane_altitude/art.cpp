#include <cmath>
#include <string>

#include "artwork.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double CX = 162, CY = 162;  // the pointer's pivot: the dial centre

// Where the panel points the needle: 0 ft straight up, 500 ft toward
// (163, 280), and on at the same rate beyond, so every hundred feet of the
// dial lie where the needle shows them.
double degrees_at(double feet) {
  const double at0 = std::atan2(57 - CY, 162 - CX) * 180 / PI + 360;
  const double at500 = std::atan2(280 - CY, 163 - CX) * 180 / PI;
  const double per_foot = std::fmod(at500 - at0 + 720, 360) / 500;
  return at0 + feet * per_foot;
}

void polar(double degrees, double r, double& x, double& y) {
  x = CX + r * std::cos(degrees * PI / 180);
  y = CY + r * std::sin(degrees * PI / 180);
}

void radial_line(cairo_t* cr, double degrees, double r0, double r1, double width) {
  double x0, y0, x1, y1;
  polar(degrees, r0, x0, y0);
  polar(degrees, r1, x1, y1);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

void centred_text(cairo_t* cr, const std::string& text, double x, double y, double size, bool bold = true) {
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  cairo_move_to(cr, x - e.width / 2 - e.x_bearing, y - e.height / 2 - e.y_bearing);
  cairo_show_text(cr, text.c_str());
}

void rounded_rectangle(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
  cairo_arc(cr, x + r, y + r, r, PI, 3 * PI / 2);
  cairo_close_path(cr);
}

// A readout window: a dark recess with a bevelled grey rim.
void window(cairo_t* cr, double x, double y, double w, double h) {
  cairo_set_source_rgb(cr, 0.45, 0.45, 0.47);
  cairo_rectangle(cr, x - 2, y - 2, w + 4, h + 4);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.04, 0.04, 0.05);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// Where the panel's glyphs land: fitted to the text box height (the font's
// ascent and descent fill it), left aligned, in a monospace whose advance is
// 0.6 of its size and whose digits stand from 0.16 to 0.84 of it below the
// box top.
struct TextBox {
  double x, y, height;
  int characters;
};
constexpr double SIZE_PER_BOX_HEIGHT = 1 / 1.134;
constexpr double ADVANCE = 0.6, DIGIT_TOP = 0.164, DIGIT_BOTTOM = 0.843;
constexpr TextBox ALTITUDE_COUNTER{103, 102, 55, 5};
constexpr TextBox HECTOPASCALS{90, 204, 27, 4};
constexpr TextBox INCHES{173, 204, 27, 5};

double text_width(const TextBox& box) { return box.characters * box.height * SIZE_PER_BOX_HEIGHT * ADVANCE; }

void text_window(cairo_t* cr, const TextBox& box) {
  const double size = box.height * SIZE_PER_BOX_HEIGHT;
  const double top = box.y + size * DIGIT_TOP, bottom = box.y + size * DIGIT_BOTTOM;
  const double margin = 3;
  window(cr, box.x - margin, top - margin, text_width(box) + 2 * margin, bottom - top + 2 * margin);
}

void knob(cairo_t* cr, double x, double y, double r) {
  // Knurled rim.
  cairo_set_source_rgb(cr, 0.16, 0.16, 0.17);
  cairo_arc(cr, x, y, r, 0, 2 * PI);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.36, 0.36, 0.38);
  for (int i = 0; i < 48; ++i) {
    const double a = i * 2 * PI / 48;
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, x + (r - 5) * std::cos(a), y + (r - 5) * std::sin(a));
    cairo_line_to(cr, x + (r - 0.5) * std::cos(a), y + (r - 0.5) * std::sin(a));
    cairo_stroke(cr);
  }
  cairo_pattern_t* face = cairo_pattern_create_radial(x - r / 3, y - r / 3, 2, x, y, r - 5);
  cairo_pattern_add_color_stop_rgb(face, 0, 0.42, 0.42, 0.44);
  cairo_pattern_add_color_stop_rgb(face, 1, 0.15, 0.15, 0.16);
  cairo_set_source(cr, face);
  cairo_arc(cr, x, y, r - 6, 0, 2 * PI);
  cairo_fill(cr);
  cairo_pattern_destroy(face);
  cairo_set_source_rgb(cr, 0.95, 0.95, 0.92);
  centred_text(cr, "B", x, y, 22);
}

void background(cairo_t* cr) {
  // Mounting plate with its four screws.
  cairo_set_source_rgb(cr, 0.13, 0.13, 0.14);
  rounded_rectangle(cr, 0.5, 0.5, 309, 311, 18);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.31);
  for (auto [sx, sy] : {std::pair{16.0, 16.0}, {294.0, 16.0}, {294.0, 296.0}}) {
    cairo_arc(cr, sx, sy, 7, 0, 2 * PI);
    cairo_fill(cr);
  }

  // Bezel and dial.
  cairo_pattern_t* bezel = cairo_pattern_create_linear(0, 0, 310, 312);
  cairo_pattern_add_color_stop_rgb(bezel, 0, 0.42, 0.42, 0.44);
  cairo_pattern_add_color_stop_rgb(bezel, 1, 0.1, 0.1, 0.11);
  cairo_set_source(cr, bezel);
  cairo_arc(cr, CX, CY, 146, 0, 2 * PI);
  cairo_fill(cr);
  cairo_pattern_destroy(bezel);
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
  cairo_arc(cr, CX, CY, 135, 0, 2 * PI);
  cairo_fill(cr);

  // Scale: a mark every 20 ft, longer at 50, longest with its numeral at
  // every hundred feet.
  cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (int feet = 0; feet < 1000; feet += 20) {
    const double a = degrees_at(feet);
    if (feet % 100 == 0) radial_line(cr, a, 113, 131, 4.5);
    else if (feet % 50 == 0) radial_line(cr, a, 119, 131, 3);
    else radial_line(cr, a, 123, 131, 2);
  }
  for (int hundreds = 0; hundreds <= 9; ++hundreds) {
    double x, y;
    polar(degrees_at(hundreds * 100), 102, x, y);
    centred_text(cr, std::to_string(hundreds), x, y, 20);
  }

  cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
  centred_text(cr, "100 FEET", CX, 183, 9);

  text_window(cr, ALTITUDE_COUNTER);
  text_window(cr, HECTOPASCALS);
  text_window(cr, INCHES);
  cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
  // Labels over the setting windows: below them the 4 and 6 stand.
  centred_text(cr, "HPa", HECTOPASCALS.x + text_width(HECTOPASCALS) / 2, HECTOPASCALS.y - 4, 8);
  centred_text(cr, "IN HG", INCHES.x + text_width(INCHES) / 2, INCHES.y - 4, 8);

  // Hub under the pointer's tail.
  cairo_set_source_rgb(cr, 0.55, 0.55, 0.57);
  cairo_arc(cr, CX, CY, 9, 0, 2 * PI);
  cairo_fill(cr);

  knob(cr, 41, 280, 29);
}

// Pointing right from its tail at the pivot (1, 11), with a diamond tip.
void pointer(cairo_t* cr) {
  const double axis = 11.5;
  cairo_set_source_rgb(cr, 0.02, 0.02, 0.02);  // dark edge, so the pointer reads over the numerals
  cairo_move_to(cr, 0, axis - 3.5);
  cairo_line_to(cr, 80, axis - 3.5);
  cairo_line_to(cr, 95, axis - 9.5);
  cairo_line_to(cr, 116, axis);
  cairo_line_to(cr, 95, axis + 9.5);
  cairo_line_to(cr, 80, axis + 3.5);
  cairo_line_to(cr, 0, axis + 3.5);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.97, 0.97, 0.95);
  cairo_move_to(cr, 0, axis - 2);
  cairo_line_to(cr, 81, axis - 2);
  cairo_line_to(cr, 95, axis - 7.5);
  cairo_line_to(cr, 113.5, axis);
  cairo_line_to(cr, 95, axis + 7.5);
  cairo_line_to(cr, 81, axis + 2);
  cairo_line_to(cr, 0, axis + 2);
  cairo_close_path(cr);
  cairo_fill(cr);
}

}  // namespace

void draw_gauge_art(art::Artwork& art) {
  art.bitmap(0x100, 310, 312, background);
  art.bitmap(0x1100, 116, 23, pointer);
}
