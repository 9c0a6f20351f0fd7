// FUEL PRESS., PSI X 100: marks 0 at six o'clock round to 10, the green band
// from just past 0 to 4, red marks just past 0 and at 6.
#include "../brisa_pressure_design/pressure_art.h"
#include "layout.h"

using namespace brisa_fuel_pressure;

namespace {

const art::Calibration SCALE(POINTER_AT, PRESSURE_SCALE);

// Where mark n stands. Up to 2 the pointer shows it; the pointer stops at 2,
// and the marks beyond share the dial evenly, 6 at twelve o'clock.
double mark(double n) {
  if (n <= 2) return SCALE.angle(n * PRESSURE_PER_MARK);
  const double two = SCALE.angle(2 * PRESSURE_PER_MARK);
  return two + (n - 2) * (270 - two) / 4;
}

}  // namespace

void draw_gauge_art(art::Artwork& artwork) {
  const brisa_pressure::DialArt dial{
      .numerals = {{mark(0), "0"},
                   {mark(1), "1"},
                   {mark(2), "2"},
                   {mark(4), "4"},
                   {mark(6), "6"},
                   {mark(8), "8"},
                   {mark(10), "10"}},
      .marks = {mark(0.5), mark(1.5), mark(3), mark(5), mark(7), mark(9)},
      .bands = {{mark(0.15), mark(4), art::GREEN}},
      .red_marks = {mark(0.15), mark(6)},
      .legend = {"FUEL PRESS.", "PSI X 100"},
      .legend_drop = -34,
  };
  brisa_pressure::draw_pressure_art(artwork, VARIANT, dial);
}
