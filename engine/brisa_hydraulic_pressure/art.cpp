// HYD PRESS., PSI X1000: marks 0 by three o'clock, 1 at six, 2 at nine, 3
// near twelve and 4; the yellow band from 1 to the green band, which starts
// where the pointer's first step ends and runs to 3; a red mark past 3.
#include "../brisa_pressure_design/pressure_art.h"
#include "layout.h"

using namespace brisa_hydraulic_pressure;

namespace {

const art::Calibration SCALE(POINTER_AT, PRESSURE_SCALE);

constexpr double ONE = 90, TWO = 180, THREE = 262, FOUR = 318;

}  // namespace

void draw_gauge_art(art::Artwork& artwork) {
  const double zero = SCALE.angle(0);
  const double green_from = SCALE.angle(PRESSURE_SCALE[1].value);
  const brisa_pressure::DialArt dial{
      .numerals = {{zero, "0"}, {ONE, "1"}, {TWO, "2"}, {THREE, "3"}, {FOUR, "4"}},
      .marks = {(zero + ONE) / 2, (ONE + TWO) / 2, (TWO + THREE) / 2, (THREE + FOUR) / 2},
      .bands = {{ONE, green_from, art::YELLOW}, {green_from, THREE, art::GREEN}},
      .red_marks = {THREE + 6},
      .legend = {"HYD PRESS.", "PSI X1000"},
      .legend_drop = 30,
  };
  brisa_pressure::draw_pressure_art(artwork, VARIANT, dial);
}
