#include <string>

#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace brisa_clock;

namespace {

const Calibration HOURS(DIAL_CENTRE, HOUR_SCALE);
const Calibration MINUTES(DIAL_CENTRE, MINUTE_SCALE);
constexpr Point CENTRE = pixel_centre(DIAL_CENTRE);

constexpr double FACE_RADIUS = 126;
// The minute and second hands end at 100 pixels, on the inner end of the
// minute marks.
constexpr double MARKS_INNER = 101, MARKS_OUTER = 112, FIVE_MINUTES_INNER = 96;

constexpr Rgb HAND_WHITE{238, 238, 230};
constexpr Rgb SECOND_HAND_RED{232, 72, 40};

// The readout's recess, round the five characters the string prints at the
// left of its text box (the digits stand in columns 127 to 212, rows 191 to
// 210); a sixth character runs on over the dial.
constexpr double RECESS_X = 119, RECESS_Y = 186, RECESS_WIDTH = 102, RECESS_HEIGHT = 30;

void readout_recess(cairo_t* cr) {
  rounded_rectangle(cr, RECESS_X - 2, RECESS_Y - 2, RECESS_WIDTH + 4, RECESS_HEIGHT + 4, 4);
  set_source(cr, grey(70));
  cairo_fill(cr);
  rounded_rectangle(cr, RECESS_X, RECESS_Y, RECESS_WIDTH, RECESS_HEIGHT, 3);
  set_source(cr, grey(4));
  cairo_fill(cr);
}

void draw_dial(cairo_t* cr) {
  square_case(cr, 0, 0, DIAL_SIZE.x, DIAL_SIZE.y, 14);
  corner_screws(cr, 0, 0, DIAL_SIZE.x, DIAL_SIZE.y, 14, 6);
  bezel(cr, CENTRE, 140, FACE_RADIUS);
  dial_face(cr, CENTRE, FACE_RADIUS, NEAR_BLACK);

  // The minute marks where the minute hand points for each minute; the second
  // hand's table agrees with it to a twentieth of a degree. The table's last
  // quarter is a little wider, so the mark for 59 stands beside the 12.
  const TickStyle minute{.inner = MARKS_INNER, .outer = MARKS_OUTER, .width = 1.4};
  const TickStyle five{.inner = FIVE_MINUTES_INNER, .outer = MARKS_OUTER, .width = 3.2};
  for (int m = 1; m < 60; ++m) tick(cr, CENTRE, MINUTES.angle(m), m % 5 == 0 ? five : minute);
  triangle_mark(cr, CENTRE, MINUTES.angle(0), FIVE_MINUTES_INNER, MARKS_OUTER - FIVE_MINUTES_INNER, 9, DIAL_WHITE);

  // The numerals where the hour hand points for them.
  const TextStyle numerals{.size = 25, .face = "DejaVu Sans"};
  for (int h : {3, 6, 9}) numeral(cr, CENTRE, 80, HOURS.angle(h), std::to_string(h), numerals);
  numeral(cr, CENTRE, 78, HOURS.angle(0), "12", numerals);

  legend(cr, {CENTRE.x, CENTRE.y - 40}, {"CLOCK", "8 DAY"}, {.size = 10, .colour = grey(200)}, 1.3);
  readout_recess(cr);
  glass_glare(cr, CENTRE, FACE_RADIUS);
}

// The hands, drawn pointing right from their pivots.
void draw_hour_hand(cairo_t* cr) {
  pointer(cr, pixel_centre(HOUR_HAND_PIVOT),
          {.length = 73, .width = 8, .tip_length = 14, .tail_length = 14, .tail_width = 8, .hub_radius = 8,
           .colour = HAND_WHITE, .hub_colour = grey(60)});
}

void draw_minute_hand(cairo_t* cr) {
  pointer(cr, pixel_centre(MINUTE_HAND_PIVOT),
          {.length = 100, .width = 5.5, .tip_length = 14, .tail_length = 15, .tail_width = 6, .hub_radius = 6.5,
           .colour = HAND_WHITE, .hub_colour = grey(60)});
}

void draw_second_hand(cairo_t* cr) {
  const Point pivot = pixel_centre(SECOND_HAND_PIVOT);
  pointer(cr, pivot, {.length = 100, .width = 2, .tip_length = 4, .tail_length = 52, .tail_width = 3,
                      .colour = SECOND_HAND_RED});
  circle(cr, {pivot.x - 38, pivot.y}, 5.5);
  set_source(cr, SECOND_HAND_RED);
  cairo_fill(cr);
  hub(cr, pivot, 4.5, grey(150));
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(DIAL_BITMAP, DIAL_SIZE.x, DIAL_SIZE.y, draw_dial);
  art.bitmap(HOUR_HAND_BITMAP, HOUR_HAND_SIZE.x, HOUR_HAND_SIZE.y, draw_hour_hand);
  art.bitmap(MINUTE_HAND_BITMAP, MINUTE_HAND_SIZE.x, MINUTE_HAND_SIZE.y, draw_minute_hand);
  art.bitmap(SECOND_HAND_BITMAP, SECOND_HAND_SIZE.x, SECOND_HAND_SIZE.y, draw_second_hand);
}
