#include "toolkit.h"

using namespace art;

namespace {

constexpr Point kPivot = pixel_centre(107, 74);
constexpr Point kDialCentre{75, 75};

// The needle's calibration, in hundreds of degrees Celsius.
const Calibration kScale(kPivot, {{pixel_centre(70, 124), 0}, {pixel_centre(49, 68), 4}, {pixel_centre(69, 34), 10}});

void draw_dial(cairo_t* cr) {
  square_case(cr, 0, 0, 150, 150, 6);
  corner_screws(cr, 0, 0, 150, 150, 10, 4);
  bezel(cr, kDialCentre, 71, 66);
  dial_face(cr, kDialCentre, 66, grey(14));

  const TickStyle major{.inner = 50, .outer = 61, .width = 2};
  const TickStyle minor{.inner = 55, .outer = 61, .width = 1.2};
  const TickStyle red_line{.inner = 48, .outer = 62, .width = 2.4, .colour = RED};
  const double bottom = kScale.angle(0), top = kScale.angle(10);

  band(cr, kPivot, 57, 61, kScale.angle(2.15), kScale.angle(6.85), GREEN);
  arc_line(cr, kPivot, 61, bottom, top, 1.2, DIAL_WHITE);
  for (double v : {0.0, 2.0, 4.0, 5.0, 6.0, 7.0, 8.0, 10.0}) tick(cr, kPivot, kScale.angle(v), major);
  for (double v : {1.0, 3.0}) tick(cr, kPivot, kScale.angle(v), minor);
  for (double v : {2.15, 7.15, 9.0}) tick(cr, kPivot, kScale.angle(v), red_line);

  const TextStyle numerals{.size = 9.5, .face = "DejaVu Sans Condensed"};
  for (int v : {0, 2, 4, 5, 6, 7, 8, 10})
    numeral(cr, kPivot, v == 10 ? 73 : 70.5, kScale.angle(v), std::to_string(v), numerals);

  legend(cr, {110, 74}, {"EXHAUST", "°C", "X100"}, {.size = 9}, 1.45);
  glass_glare(cr, kDialCentre, 66);
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(0x1300, 150, 150, draw_dial);
  // The pivot is pixel (-32, 6): 32 px left of the bitmap, on its middle row.
  art.bitmap(0x1100, 24, 13, [](cairo_t* cr) { pointer_bar(cr, pixel_centre(-32, 6), 32, 55.5, 5, grey(235)); });
}
