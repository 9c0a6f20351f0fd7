// The machmeter's dial: a black face in a round case, marks every hundredth
// from .7 to 1.3 where the pointer stands for each Mach number, a red line at
// 1.2, and a white pointer with a short tail.
#include <string>

#include "layout.h"
#include "toolkit.h"

using namespace art;
using namespace brisa_machmeter;

namespace {

const Calibration SCALE(POINTER_AT, MACH_SCALE);
constexpr Point PIVOT = pixel_centre(POINTER_AT);

void draw_dial(cairo_t* cr) {
  round_case(cr, PIVOT, 111);
  bezel(cr, PIVOT, 109, 102);
  dial_face(cr, PIVOT, 102, grey(12));

  const TickStyle major{.inner = 86, .outer = 100, .width = 3};
  const TickStyle half{.inner = 89, .outer = 99, .width = 2};
  const TickStyle hundredth{.inner = 92, .outer = 99, .width = 1.2};
  // The top tick: where the pointer rests for anything below .7.
  tick(cr, PIVOT, SCALE.angle(0), major);
  // 1.3 is beyond the last point: the panel carries the last step on.
  for (int h = 70; h <= 130; ++h) {
    const TickStyle& style = h % 10 == 0 ? major : h % 5 == 0 ? half : hundredth;
    tick(cr, PIVOT, SCALE.angle(h / 100.0), style);
  }
  // The limit the pointer goes no further than.
  tick(cr, PIVOT, SCALE.angle(1.2), {.inner = 86, .outer = 101, .width = 4, .colour = RED});

  const TextStyle numerals{.size = 17};
  const char* const labels[] = {".7", ".8", ".9", "1.0", "1.1", "1.2", "1.3"};
  for (int i = 0; i < 7; ++i) numeral(cr, PIVOT, 68, SCALE.angle(0.7 + 0.1 * i), labels[i], numerals);
  text_centred(cr, {PIVOT.x, PIVOT.y + 38}, "MACH", {.size = 15});
  glass_glare(cr, PIVOT, 102);
}

}  // namespace

void draw_gauge_art(Artwork& art) {
  art.bitmap(DIAL_BITMAP, DIAL_SIZE.x, DIAL_SIZE.y, draw_dial);
  // Pivot at pixel (35, 4): a white blade 82 px to the tip and a dark
  // counterweight to the bitmap's left edge, so the blade alone reads.
  art.bitmap(POINTER_BITMAP, POINTER_SIZE.x, POINTER_SIZE.y, [](cairo_t* cr) {
    const Point pivot = pixel_centre(POINTER_PIVOT);
    pointer_bar(cr, pivot, -35, 0, 4, grey(70));
    pointer(cr, pivot, {.length = 82, .width = 3.5, .tip_length = 10, .hub_radius = 3, .colour = grey(245),
                        .hub_colour = grey(80)});
  });
}
