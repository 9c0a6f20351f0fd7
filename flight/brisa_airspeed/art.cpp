#include <cmath>
#include <iterator>
#include <string>

#include "artwork.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double CX = 173, CY = 173;  // the pointers' pivot: the dial centre

// The main pointer's calibration: the dial is graduated where it points.
struct Mark {
  double knots, x, y;
};
constexpr Mark main_pointer_marks[] = {
    {0, 175, 60},    {50, 195, 65},   {100, 239, 91}, {200, 280, 176}, {300, 231, 257},
    {400, 134, 281}, {500, 73, 200},  {600, 92, 110}, {650, 126, 73},
};

double direction(const Mark& m) { return std::atan2(m.y - CY, m.x - CX) * 180 / PI; }

// Linear in angle between neighbouring calibration points, clockwise, as
// the panel places the pointer.
double degrees_at(double knots) {
  for (std::size_t i = 1; i < std::size(main_pointer_marks); ++i) {
    const Mark& lo = main_pointer_marks[i - 1];
    const Mark& hi = main_pointer_marks[i];
    if (knots <= hi.knots) {
      const double from = direction(lo);
      const double sweep = std::fmod(direction(hi) - from + 720, 360);
      return from + sweep * (knots - lo.knots) / (hi.knots - lo.knots);
    }
  }
  return direction(main_pointer_marks[std::size(main_pointer_marks) - 1]);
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

void knob(cairo_t* cr, double x, double y, double r) {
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
  // The marker's colour on the knob that sets it.
  cairo_set_source_rgb(cr, 1.0, 0.8, 0.1);
  cairo_rectangle(cr, x - 2.5, y - r + 8, 5, 12);
  cairo_fill(cr);
}

// The Mach window at the right: a printed strip behind a fixed index.
void mach_window(cairo_t* cr) {
  const double x = 194, y = 160, w = 44, h = 26;
  cairo_set_source_rgb(cr, 0.45, 0.45, 0.47);
  cairo_rectangle(cr, x - 2, y - 2, w + 4, h + 4);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.82, 0.82, 0.78);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.08, 0.08, 0.08);
  cairo_set_line_width(cr, 1);
  for (int i = 0; i < 5; ++i) {
    cairo_move_to(cr, x + 5 + i * 9, y + h - 1);
    cairo_line_to(cr, x + 5 + i * 9, y + h - (i % 2 ? 5 : 8));
    cairo_stroke(cr);
  }
  centred_text(cr, ".6", x + 14, y + 9, 10);
  centred_text(cr, ".7", x + 32, y + 9, 10);
  // Fixed index.
  cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
  cairo_move_to(cr, x + w / 2 - 4, y + h + 2);
  cairo_line_to(cr, x + w / 2 + 4, y + h + 2);
  cairo_line_to(cr, x + w / 2, y + h - 6);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
  centred_text(cr, "MACH", x + w / 2, y + h + 11, 9);
}

void background(cairo_t* cr) {
  cairo_set_source_rgb(cr, 0.13, 0.13, 0.14);
  rounded_rectangle(cr, 0.5, 0.5, 331, 333, 18);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.31);
  for (auto [sx, sy] : {std::pair{16.0, 16.0}, {316.0, 16.0}, {316.0, 318.0}}) {
    cairo_arc(cr, sx, sy, 7, 0, 2 * PI);
    cairo_fill(cr);
  }

  cairo_pattern_t* bezel = cairo_pattern_create_linear(0, 0, 332, 334);
  cairo_pattern_add_color_stop_rgb(bezel, 0, 0.42, 0.42, 0.44);
  cairo_pattern_add_color_stop_rgb(bezel, 1, 0.1, 0.1, 0.11);
  cairo_set_source(cr, bezel);
  cairo_arc(cr, CX, CY, 156, 0, 2 * PI);
  cairo_fill(cr);
  cairo_pattern_destroy(bezel);
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
  cairo_arc(cr, CX, CY, 142, 0, 2 * PI);
  cairo_fill(cr);

  // Red band from 600 to 650 knots.
  cairo_set_source_rgb(cr, 0.85, 0.08, 0.08);
  cairo_set_line_width(cr, 9);
  cairo_arc(cr, CX, CY, 127, degrees_at(600) * PI / 180, degrees_at(650) * PI / 180);
  cairo_stroke(cr);

  // Graduation: every 10 knots from 50 to 300, every 25 beyond; numerals
  // every 100. Below 50 the scale is too close for marks of its own.
  cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
  for (int knots = 0; knots <= 650; knots += 5) {
    const double a = degrees_at(knots);
    if (knots % 50 == 0) radial_line(cr, a, 106, 131, knots % 100 == 0 ? 4 : 3);
    else if (knots > 50 && knots <= 300 && knots % 10 == 0) radial_line(cr, a, 119, 131, 2);
    else if (knots > 300 && knots % 25 == 0) radial_line(cr, a, 119, 131, 2);
  }
  for (int knots = 100; knots <= 600; knots += 100) {
    double x, y;
    polar(degrees_at(knots), 90, x, y);
    centred_text(cr, std::to_string(knots), x, y, 20);
  }
  centred_text(cr, "KNOTS", CX, CY - 46, 12);

  mach_window(cr);
  knob(cr, 32, 297, 31);
}

// Red pointer: pointing right, its disc-shaped tail behind the pivot (41, 16).
void red_pointer(cairo_t* cr) {
  const double axis = 16.5;  // through the middle of the pivot pixel
  cairo_set_source_rgb(cr, 0.88, 0.1, 0.1);
  cairo_arc(cr, 13, axis, 10, 0, 2 * PI);
  cairo_fill(cr);
  cairo_move_to(cr, 13, axis - 3);
  cairo_line_to(cr, 130, axis - 2);
  cairo_line_to(cr, 153, axis);
  cairo_line_to(cr, 130, axis + 2);
  cairo_line_to(cr, 13, axis + 3);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_arc(cr, 41, axis, 5, 0, 2 * PI);
  cairo_fill(cr);
}

// Main pointer: white, pointing right, a ring-shaped tail behind the pivot (84, 16).
void main_pointer(cairo_t* cr) {
  const double axis = 16.5;  // through the middle of the pivot pixel
  cairo_set_source_rgb(cr, 0.02, 0.02, 0.02);
  cairo_arc(cr, 84, axis, 8.5, 0, 2 * PI);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.96, 0.96, 0.94);
  cairo_set_line_width(cr, 5);
  cairo_arc(cr, 13, axis, 9.5, 0, 2 * PI);
  cairo_stroke(cr);
  cairo_move_to(cr, 22, axis - 2.5);
  cairo_line_to(cr, 170, axis - 3);
  cairo_line_to(cr, 200, axis);
  cairo_line_to(cr, 170, axis + 3);
  cairo_line_to(cr, 22, axis + 2.5);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_arc(cr, 84, axis, 7, 0, 2 * PI);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  cairo_arc(cr, 84, axis, 3, 0, 2 * PI);
  cairo_fill(cr);
}

// Speed marker: a yellow bar at the rim end of a transparent strip; the
// pivot is at (2, 5).
void speed_marker(cairo_t* cr) {
  cairo_set_source_rgb(cr, 1.0, 0.8, 0.1);
  cairo_rectangle(cr, 113, 1, 17, 9);
  cairo_fill(cr);
}

}  // namespace

void draw_gauge_art(art::Artwork& art) {
  art.bitmap(0x100, 332, 334, background);
  art.bitmap(0x1100, 153, 27, red_pointer);
  art.bitmap(0x1200, 200, 29, main_pointer);
  art.bitmap(0x1300, 130, 12, speed_marker);
}
