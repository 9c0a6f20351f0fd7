// The vertical speed indicator's dial: zero at nine o'clock, climb marks
// clockwise above it and descent marks below, in thousands of feet per minute,
// each mark where the pointer stands for its rate; a bracket at three o'clock,
// a white pointer and the red OFF flag.
#include <cmath>
#include <iterator>

#include "artwork.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double CENTRE_X = 174, CENTRE_Y = 174;  // the pointer's pivot on the dial

struct ScalePoint {
  double x, y, value;
};
// The pointer's calibration points, as the module declares them, in rising value.
constexpr ScalePoint SCALE[] = {
    {283, 192, -15000}, {268, 228, -5000}, {244, 257, -4000}, {201, 281, -3000}, {151, 281, -2000},
    {114, 276, -1500},  {88, 251, -1000},  {70, 214, -500},   {61, 174, 0},      {69, 134, 500},
    {90, 99, 1000},     {150, 66, 2000},   {201, 69, 3000},   {244, 91, 4000},   {270, 120, 5000},
    {282, 157, 15000},
};

double direction_of(const ScalePoint& p) { return std::atan2(p.y - CENTRE_Y, p.x - CENTRE_X); }

double clockwise(double from, double to) {
  double d = to - from;
  while (d < 0) d += 2 * PI;
  while (d >= 2 * PI) d -= 2 * PI;
  return d;
}

// Where the panel points the needle for a rate in feet per minute: linearly
// in angle between the neighbouring points, clockwise with rising rate.
double direction_for(double rate) {
  std::size_t step = 0;
  while (step + 2 < std::size(SCALE) && rate > SCALE[step + 1].value) ++step;
  const ScalePoint& lo = SCALE[step];
  const ScalePoint& hi = SCALE[step + 1];
  const double from = direction_of(lo);
  return from + clockwise(from, direction_of(hi)) * (rate - lo.value) / (hi.value - lo.value);
}

void radial(cairo_t* cr, double angle, double inner, double outer, double width) {
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, CENTRE_X + inner * std::cos(angle), CENTRE_Y + inner * std::sin(angle));
  cairo_line_to(cr, CENTRE_X + outer * std::cos(angle), CENTRE_Y + outer * std::sin(angle));
  cairo_stroke(cr);
}

void centred_text(cairo_t* cr, const char* text, double x, double y) {
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text, &ext);
  cairo_move_to(cr, x - ext.width / 2 - ext.x_bearing, y - ext.height / 2 - ext.y_bearing);
  cairo_show_text(cr, text);
}

constexpr double TICK_INNER = 108, MAJOR_OUTER = 128, MINOR_OUTER = 120, NUMERAL_RADIUS = 90;

// Both halves carry the same marks: every 100 to 1,000, every 250 to 2,000,
// every 500 to 5,000, and 6,000.
void draw_marks(cairo_t* cr, double sign) {
  for (int rate = 100; rate <= 1000; rate += 100) radial(cr, direction_for(sign * rate), TICK_INNER, MINOR_OUTER, 1.5);
  for (int rate = 1250; rate <= 2000; rate += 250) radial(cr, direction_for(sign * rate), TICK_INNER, MINOR_OUTER, 1.5);
  for (int rate = 2500; rate <= 5000; rate += 500) radial(cr, direction_for(sign * rate), TICK_INNER, MINOR_OUTER, 2);
  const struct {
    int rate;
    const char* numeral;
  } numbered[] = {{500, ".5"}, {1000, "1"}, {2000, "2"}, {4000, "4"}, {6000, "6"}};
  for (const auto& mark : numbered) {
    const double angle = direction_for(sign * mark.rate);
    radial(cr, angle, TICK_INNER, MAJOR_OUTER, 4);
    centred_text(cr, mark.numeral, CENTRE_X + NUMERAL_RADIUS * std::cos(angle),
                 CENTRE_Y + NUMERAL_RADIUS * std::sin(angle));
  }
}

void draw_dial(cairo_t* cr) {
  cairo_arc(cr, CENTRE_X, CENTRE_Y, 157, 0, 2 * PI);
  cairo_pattern_t* bezel = cairo_pattern_create_linear(0, 17, 0, 331);
  cairo_pattern_add_color_stop_rgb(bezel, 0, 0.36, 0.37, 0.38);
  cairo_pattern_add_color_stop_rgb(bezel, 1, 0.12, 0.12, 0.13);
  cairo_set_source(cr, bezel);
  cairo_fill(cr);
  cairo_pattern_destroy(bezel);
  cairo_arc(cr, CENTRE_X, CENTRE_Y, 146, 0, 2 * PI);
  cairo_set_source_rgb(cr, 0.07, 0.07, 0.07);
  cairo_fill(cr);

  cairo_set_source_rgb(cr, 0.93, 0.93, 0.90);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 24);
  radial(cr, direction_for(0), TICK_INNER - 4, MAJOR_OUTER + 6, 5);
  centred_text(cr, "0", CENTRE_X - NUMERAL_RADIUS, CENTRE_Y);
  draw_marks(cr, 1);
  draw_marks(cr, -1);

  // The bracket at three o'clock, joining the two ends of the scale.
  const double top = direction_for(15000), bottom = direction_for(-15000);
  cairo_set_line_width(cr, 3);
  cairo_new_sub_path(cr);
  cairo_arc(cr, CENTRE_X, CENTRE_Y, MAJOR_OUTER, top, bottom);
  cairo_stroke(cr);
  radial(cr, top, TICK_INNER, MAJOR_OUTER, 3);
  radial(cr, bottom, TICK_INNER, MAJOR_OUTER, 3);

  cairo_set_font_size(cr, 15);
  centred_text(cr, "UP", CENTRE_X - 48, CENTRE_Y - 40);
  centred_text(cr, "DOWN", CENTRE_X - 42, CENTRE_Y + 40);
  cairo_set_font_size(cr, 18);
  centred_text(cr, "CLIMB", CENTRE_X + 16, CENTRE_Y - 58);
  cairo_set_font_size(cr, 9);
  centred_text(cr, "1000 FT PER MIN", CENTRE_X + 16, CENTRE_Y - 38);
}

// Pointing right from the pivot at (44, 14): a long white blade, a tail and a
// hub over the pivot.
void draw_pointer(cairo_t* cr) {
  constexpr double PIVOT_X = 44, AXIS_Y = 14;
  cairo_set_source_rgb(cr, 0.96, 0.96, 0.94);
  cairo_move_to(cr, PIVOT_X, AXIS_Y - 3.5);
  cairo_line_to(cr, 130, AXIS_Y - 2);
  cairo_line_to(cr, 147, AXIS_Y);
  cairo_line_to(cr, 130, AXIS_Y + 2);
  cairo_line_to(cr, PIVOT_X, AXIS_Y + 3.5);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
  cairo_move_to(cr, 0, AXIS_Y - 5);
  cairo_line_to(cr, PIVOT_X, AXIS_Y - 3.5);
  cairo_line_to(cr, PIVOT_X, AXIS_Y + 3.5);
  cairo_line_to(cr, 0, AXIS_Y + 5);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
  cairo_arc(cr, PIVOT_X, AXIS_Y, 8.5, 0, 2 * PI);
  cairo_fill(cr);
}

// White letters OFF on a red flag.
void draw_off_flag(cairo_t* cr) {
  cairo_set_source_rgb(cr, 0.82, 0.08, 0.06);
  cairo_rectangle(cr, 0, 0, 68, 30);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 22);
  centred_text(cr, "OFF", 34, 15);
}

}  // namespace

void draw_gauge_art(art::Artwork& art) {
  art.bitmap(0x1300, 332, 334, draw_dial);
  art.bitmap(0x1400, 147, 23, draw_pointer);
  art.bitmap(0x1200, 68, 30, draw_off_flag);
}
