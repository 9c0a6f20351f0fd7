// OIL PRESS., PSI: marks 0 at six o'clock round to 100, the green band from
// just past 0 to just past 40, red marks at both its ends.
#include "../brisa_pressure_design/pressure_art.h"
#include "layout.h"

using namespace brisa_oil_pressure;

namespace {

const art::Calibration SCALE(POINTER_AT, PRESSURE_SCALE);

// The pointer stops at 40 psi; the marks beyond carry the scale on evenly,
// 60 at twelve o'clock.
double psi(double p) { return SCALE.angle(p * PRESSURE_PER_PSI); }

}  // namespace

void draw_gauge_art(art::Artwork& artwork) {
  brisa_pressure::DialArt dial{
      .bands = {{psi(2), psi(42), art::GREEN}},
      .red_marks = {psi(2), psi(42)},
      .legend = {"OIL PRESS.", "PSI"},
      .legend_drop = -34,
  };
  for (int p = 0; p <= 100; p += 5) {
    if (p % 20 == 0) dial.numerals.push_back({psi(p), std::to_string(p)});
    else dial.marks.push_back(psi(p));
  }
  brisa_pressure::draw_pressure_art(artwork, VARIANT, dial);
}
