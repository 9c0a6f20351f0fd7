/*
 * Checks the oil gauge with the shared pressure cases; a changed case therefore affects its sister
 * gauges too.
 */
#include "../brisa_pressure_design/pressure_cases.h"

namespace {
constexpr const char* GAUGE = "brisa_oil_pressure";
}

TEST(BrisaOilPressure, RecordsAsDeclared) { pressure_cases::expect_records(GAUGE); }
TEST(BrisaOilPressure, PointerFollowsThePressureUpToItsStop) { pressure_cases::expect_readings(GAUGE); }
TEST(BrisaOilPressure, MarksWhereThePointerStands) { pressure_cases::expect_marks(GAUGE); }
TEST(BrisaOilPressure, PointerDrawnAlongItsDirection) { pressure_cases::expect_pointer_drawn(GAUGE); }
TEST(BrisaOilPressure, PointerTipReachesTheMarks) { pressure_cases::expect_pointer_tip_reaches_the_marks(GAUGE); }
// At 16384 / 40 per psi, the 8192 in the image's name is the 20 psi mark.
TEST(BrisaOilPressureGolden, DrawsAsRecorded) { pressure_cases::expect_golden(GAUGE, "brisa_oil_pressure_8192.png"); }
