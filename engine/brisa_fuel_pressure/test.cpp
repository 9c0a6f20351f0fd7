/*
 * Hands the gauge's name to each shared pressure case, so the expected values are kept there and
 * not here.
 */
#include "../brisa_pressure_design/pressure_cases.h"

namespace {
constexpr const char* GAUGE = "brisa_fuel_pressure";
}

TEST(BrisaFuelPressure, RecordsAsDeclared) { pressure_cases::expect_records(GAUGE); }
TEST(BrisaFuelPressure, PointerFollowsThePressureUpToItsStop) { pressure_cases::expect_readings(GAUGE); }
TEST(BrisaFuelPressure, MarksWhereThePointerStands) { pressure_cases::expect_marks(GAUGE); }
TEST(BrisaFuelPressure, PointerDrawnAlongItsDirection) { pressure_cases::expect_pointer_drawn(GAUGE); }
TEST(BrisaFuelPressure, PointerTipReachesTheMarks) { pressure_cases::expect_pointer_tip_reaches_the_marks(GAUGE); }
// The 1188 in the image's name is half of 2376, which puts the pointer on the 1 mark.
TEST(BrisaFuelPressureGolden, DrawsAsRecorded) { pressure_cases::expect_golden(GAUGE, "brisa_fuel_pressure_1188.png"); }
