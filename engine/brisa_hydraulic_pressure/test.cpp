/*
 * Puts the hydraulic gauge through the shared pressure cases, which tell it from its sisters by
 * GAUGE alone.
 */
#include "../brisa_pressure_design/pressure_cases.h"

namespace {
constexpr const char* GAUGE = "brisa_hydraulic_pressure";
}

TEST(BrisaHydraulicPressure, RecordsAsDeclared) { pressure_cases::expect_records(GAUGE); }
// This scale has two steps: 215 degrees up to 9217.5, then only 9 more up to the stop at 19440.
TEST(BrisaHydraulicPressure, PointerFollowsThePressureUpToItsStop) { pressure_cases::expect_readings(GAUGE); }
TEST(BrisaHydraulicPressure, MarksWhereThePointerStands) { pressure_cases::expect_marks(GAUGE); }
TEST(BrisaHydraulicPressure, PointerDrawnAlongItsDirection) { pressure_cases::expect_pointer_drawn(GAUGE); }
TEST(BrisaHydraulicPressure, PointerTipReachesTheMarks) { pressure_cases::expect_pointer_tip_reaches_the_marks(GAUGE); }
TEST(BrisaHydraulicPressureGolden, DrawsAsRecorded) { pressure_cases::expect_golden(GAUGE, "brisa_hydraulic_pressure_4608.png"); }
