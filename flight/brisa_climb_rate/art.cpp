// The vertical speed indicator's dial: zero at nine o'clock, climb marks
// clockwise above it and descent marks below, in thousands of feet per minute,
// each where the pointer stands for its rate; a bracket at three o'clock
// joining the ends of the scale; a white pointer and the red OFF flag.
#include <string>

#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace brisa_climb_rate;

namespace {

const Calibration SCALE(POINTER_AT, CLIMB_SCALE);
constexpr Point PIVOT = pixel_centre(POINTER_AT);

constexpr double TICK_INNER = 108, MAJOR_OUTER = 128, MINOR_OUTER = 120, NUMERALS = 90;

// Both halves carry the same marks: every 100 to 1,000, every 250 to 2,000,
// every 500 to 5,000, and the numbered ones.
void draw_half_scale(cairo_t* cr, double sign) {
  const TickStyle minor{.inner = TICK_INNER, .outer = MINOR_OUTER, .width = 1.5};
  const TickStyle major{.inner = TICK_INNER, .outer = MAJOR_OUTER, .width = 4};
  for (int rate = 100; rate < 1000; rate += 100) tick(cr, PIVOT, SCALE.angle(sign * rate), minor);
  for (int rate = 1250; rate < 2000; rate += 250) tick(cr, PIVOT, SCALE.angle(sign * rate), minor);
  const TickStyle five_hundreds{.inner = TICK_INNER, .outer = MINOR_OUTER, .width = 2};
  for (int rate = 2500; rate <= 5000; rate += 500) tick(cr, PIVOT, SCALE.angle(sign * rate), five_hundreds);
  const struct {
    int rate;
    const char* label;
  } numbered[] = {{500, ".5"}, {1000, "1"}, {2000, "2"}, {4000, "4"}, {6000, "6"}};
  for (const auto& mark : numbered) {
    const double angle = SCALE.angle(sign * mark.rate);
    tick(cr, PIVOT, angle, major);
    numeral(cr, PIVOT, NUMERALS, angle, mark.label, {.size = 24});
  }
}

void draw_dial(cairo_t* cr) {
  round_case(cr, PIVOT, 157);
  bezel(cr, PIVOT, 155, 146);
  dial_face(cr, PIVOT, 146, grey(12));

  tick(cr, PIVOT, SCALE.angle(0), {.inner = TICK_INNER - 4, .outer = MAJOR_OUTER + 6, .width = 5});
  numeral(cr, PIVOT, NUMERALS, SCALE.angle(0), "0", {.size = 24});
  draw_half_scale(cr, 1);
  draw_half_scale(cr, -1);

  const double top = SCALE.angle(15000), bottom = SCALE.angle(-15000);
  arc_line(cr, PIVOT, MAJOR_OUTER, top, bottom, 3, DIAL_WHITE);
  tick(cr, PIVOT, top, {.inner = TICK_INNER, .outer = MAJOR_OUTER + 1.5, .width = 3});
  tick(cr, PIVOT, bottom, {.inner = TICK_INNER, .outer = MAJOR_OUTER + 1.5, .width = 3});

  text_centred(cr, {PIVOT.x - 48, PIVOT.y - 40}, "UP", {.size = 15});
  text_centred(cr, {PIVOT.x - 42, PIVOT.y + 40}, "DOWN", {.size = 15});
  text_centred(cr, {PIVOT.x + 16, PIVOT.y - 58}, "CLIMB", {.size = 18});
  text_centred(cr, {PIVOT.x + 16, PIVOT.y - 38}, "1000 FT PER MIN", {.size = 9});
  glass_glare(cr, PIVOT, 146);
}

// White letters OFF on a red flag, with a dark rim so it reads over the dial.
void draw_off_flag(cairo_t* cr) {
  rounded_rectangle(cr, 0, 0, 68, 30, 2);
  set_source(cr, shade(RED, 0.55));
  cairo_fill(cr);
  rounded_rectangle(cr, 1.5, 1.5, 65, 27, 1.5);
  set_source(cr, RED);
  cairo_fill(cr);
  text_centred(cr, {34, 15}, "OFF", {.size = 20, .colour = WHITE});
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(DIAL_BITMAP, DIAL_SIZE.x, DIAL_SIZE.y, draw_dial);
  // Pivot at pixel (44, 14): a white blade 102 px to the tip, a dark
  // counterweight to the bitmap's left edge and a hub that fills the height.
  art.bitmap(POINTER_BITMAP, POINTER_SIZE.x, POINTER_SIZE.y, [](cairo_t* cr) {
    const Point pivot = pixel_centre(POINTER_PIVOT);
    pointer_bar(cr, pivot, -44, 0, 7, grey(60));
    pointer(cr, pivot, {.length = 102, .width = 6, .tip_length = 16, .hub_radius = 8, .colour = grey(245),
                        .hub_colour = grey(75)});
  });
  art.bitmap(OFF_FLAG_BITMAP, OFF_FLAG_SIZE.x, OFF_FLAG_SIZE.y, draw_off_flag);
}
