// The placement rules on calibration tables from across the gauge set.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "placement.h"

using host::needle_angle;
using host::screen_direction;

namespace {

constexpr double TOLERANCE = 1e-9;

// The exhaust temperature gauge: three points, clockwise, compressed above 400.
const NONLINEARITY exhaust[] = {{{70, 124}, 0, 0}, {{49, 68}, 400, 0}, {{69, 34}, 1000, 0}};
constexpr PIXPOINT exhaust_pivot{107, 74};

// A two-point tachometer-like table whose points lie 270 degrees apart clockwise.
const NONLINEARITY two_point_long_way[] = {{{50, 100}, 0, 0}, {{100, 50}, 100, 0}};  // bottom, then right
constexpr PIXPOINT centre{50, 50};

// The climb indicator's sixteen points: climb first, descent stored after.
const NONLINEARITY climb[] = {
    {{61, 174}, 0, 0},      {{69, 134}, 500, 0},     {{90, 99}, 1000, 0},     {{150, 66}, 2000, 0},
    {{201, 69}, 3000, 0},   {{244, 91}, 4000, 0},    {{270, 120}, 5000, 0},   {{282, 157}, 15000, 0},
    {{70, 214}, -500, 0},   {{88, 251}, -1000, 0},   {{114, 276}, -1500, 0},  {{151, 281}, -2000, 0},
    {{201, 281}, -3000, 0}, {{244, 257}, -4000, 0},  {{268, 228}, -5000, 0},  {{283, 192}, -15000, 0}};
constexpr PIXPOINT climb_pivot{174, 174};

// A descending two-point table: increasing values turn counterclockwise.
const NONLINEARITY descending[] = {{{50, 0}, 10, 0}, {{100, 50}, -10, 0}};  // top for 10, right for -10

double clockwise_from(double from, double to) { return host::normalized_degrees(to - from); }

}  // namespace

TEST(NeedlePlacement, TablePointsAreHitExactly) {
  for (const NONLINEARITY& entry : exhaust)
    EXPECT_EQ(needle_angle(exhaust, exhaust_pivot, entry.value), screen_direction(exhaust_pivot, entry.point));
  for (const NONLINEARITY& entry : climb)
    EXPECT_EQ(needle_angle(climb, climb_pivot, entry.value), screen_direction(climb_pivot, entry.point));
}

TEST(NeedlePlacement, InterpolatesAlongTheTablesSense) {
  // 527 degrees lies 21.2 % of the way from 400 to 1000.
  EXPECT_NEAR(needle_angle(exhaust, exhaust_pivot, 527), 194.5, 0.1);
  // Midway on a 270-degree clockwise step: 135 degrees clockwise from the bottom.
  EXPECT_NEAR(needle_angle(two_point_long_way, centre, 50), host::normalized_degrees(90 + 135), TOLERANCE);
  // Descending table: 0 lies midway between top (10) and right (-10), the short way.
  EXPECT_NEAR(needle_angle(descending, centre, 0), 315, TOLERANCE);
}

TEST(NeedlePlacement, FindsNeighboursWhereverTheyAreStored) {
  // -250 lies between -500 (stored ninth) and 0 (stored first).
  const double at_zero = screen_direction(climb_pivot, climb[0].point);
  const double at_minus_500 = screen_direction(climb_pivot, climb[8].point);
  const double expected = at_minus_500 + clockwise_from(at_minus_500, at_zero) / 2;
  EXPECT_NEAR(needle_angle(climb, climb_pivot, -250), expected, TOLERANCE);
  // Descent turns counterclockwise from zero.
  EXPECT_LT(needle_angle(climb, climb_pivot, -250), at_zero);
}

TEST(NeedlePlacement, ContinuesBeyondBothEndsAtTheEndStepsRate) {
  const double at0 = screen_direction(exhaust_pivot, exhaust[0].point);
  const double at400 = screen_direction(exhaust_pivot, exhaust[1].point);
  const double at1000 = screen_direction(exhaust_pivot, exhaust[2].point);
  const double low_rate = clockwise_from(at0, at400) / 400;
  const double high_rate = clockwise_from(at400, at1000) / 600;
  EXPECT_NEAR(needle_angle(exhaust, exhaust_pivot, -273), host::normalized_degrees(at0 - 273 * low_rate), 1e-6);
  EXPECT_NEAR(needle_angle(exhaust, exhaust_pivot, 1115.9), at1000 + 115.9 * high_rate, 1e-6);
  // Far beyond the table the needle goes round and stays in [0, 360).
  const double far = needle_angle(exhaust, exhaust_pivot, 1e6);
  EXPECT_GE(far, 0);
  EXPECT_LT(far, 360);
  // Below the climb table's lowest value the step from -15000 to -5000 continues.
  const double at_m15000 = screen_direction(climb_pivot, climb[15].point);
  const double at_m5000 = screen_direction(climb_pivot, climb[14].point);
  const double rate = clockwise_from(at_m15000, at_m5000) / 10000;
  EXPECT_NEAR(needle_angle(climb, climb_pivot, -20000), host::normalized_degrees(at_m15000 - 5000 * rate), 1e-6);
}

TEST(NeedlePlacement, StepsOfMoreThanHalfATurn) {
  // Two points 326 degrees apart clockwise: the needle takes the long way.
  const double from = 0, step = 326;
  const PIXPOINT a{100, 50};
  const PIXPOINT b{static_cast<SINT32>(std::lround(50 + 1000 * std::cos(step * M_PI / 180))),
                   static_cast<SINT32>(std::lround(50 + 1000 * std::sin(step * M_PI / 180)))};
  const NONLINEARITY table[] = {{a, 0, 0}, {b, 1, 0}};
  const double end = screen_direction(centre, b);
  EXPECT_NEAR(end, step, 0.1);
  EXPECT_NEAR(needle_angle(table, centre, 0.5), from + end / 2, TOLERANCE);
}

// Far beyond a table's end the degrees overflow a double; the needle still
// points somewhere, where doubling the turn made at half the distance points
// it, as it does wherever nothing overflows.
TEST(NeedlePlacement, EveryFiniteValueHasADirection) {
  constexpr double LARGEST = std::numeric_limits<double>::max();
  const NONLINEARITY sub_dial[] = {{{127, 138}, 0, 0}, {{143, 133}, 9, 0}};  // the tachometer's, 326 degrees
  struct Table {
    std::span<const NONLINEARITY> entries;
    PIXPOINT pivot;
  };
  for (const Table& table : {Table{exhaust, exhaust_pivot},
                             {two_point_long_way, centre},
                             {climb, climb_pivot},
                             {descending, centre},
                             {sub_dial, {126, 110}}})
    for (double v : {LARGEST, -LARGEST, 1e308, -1e308, 5e306, -5e306, 1e300}) {
      const double angle = needle_angle(table.entries, table.pivot, v);
      EXPECT_TRUE(angle >= 0 && angle < 360)
          << v << " on the table at " << table.pivot.x << "," << table.pivot.y << ": " << angle;
    }

  // Right of the pivot at 0, a quarter turn on for each unit past it.
  const NONLINEARITY quarter_turns[] = {{{50, 0}, -1, 0}, {{100, 50}, 0, 0}};
  for (double v : {1e300, 1e307, 1e308, LARGEST, 0.75 * LARGEST}) {
    const double turn = needle_angle(quarter_turns, centre, v);
    const double turn_at_half = needle_angle(quarter_turns, centre, v / 2);
    const double apart = host::normalized_degrees(turn - 2 * turn_at_half + 180) - 180;
    EXPECT_NEAR(apart, 0, 1e-9) << v;
  }
}

TEST(NeedlePlacement, ValuesThatAreNotFinitePointAtTheFirstEntry) {
  const double first = screen_direction(exhaust_pivot, exhaust[0].point);
  EXPECT_EQ(needle_angle(exhaust, exhaust_pivot, std::nan("")), first);
  EXPECT_EQ(needle_angle(exhaust, exhaust_pivot, HUGE_VAL), first);
}

TEST(IconImage, TruncatesAndHolds) {
  struct Case {
    double value;
    int images, image;
  };
  for (const Case& c : {Case{0, 2, 0}, {1, 2, 1}, {0.99, 2, 0}, {1.7, 2, 1}, {5, 2, 1}, {-0.5, 2, 0}, {-3, 2, 0},
                        {std::nan(""), 2, 0}, {HUGE_VAL, 2, 1}, {1, 1, 0}})
    EXPECT_EQ(host::icon_image(c.value, c.images), c.image) << c.value;
}

TEST(SliderShift, ValueTimesScalePerAxis) {
  const host::Shift s = host::slider_shift(0, 0, 10, -1.15);
  EXPECT_EQ(s.dx, 0);
  EXPECT_DOUBLE_EQ(s.dy, -11.5);
}
