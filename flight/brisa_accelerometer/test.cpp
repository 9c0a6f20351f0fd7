// The accelerometer: the pointer over its nine-point table, held between the
// 0 and 8 marks, its records and its dial.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "gauge_test_support.h"
#include "placement.h"

using testing_support::LoadedGauge;

namespace {

// Written out here, not taken from layout.h, so a changed token there makes Records fail instead
// of moving the expectation with it.
constexpr ID NORMAL_ACCELERATION = 351;
constexpr PIXPOINT PIVOT{170, 173};
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// One calibration point: a token reading, at 624 units to 1 g, and the dial pixel the pointer then
// aims at from PIVOT.
struct Mark {
  double units;
  PIXPOINT pixel;
};
// Kept in rising order, as the gauge stores them, since they are handed on as the expected table.
// The first is 0.1 x 624 = 62.4, the last 8 x 624 = 4992.
const Mark marks[] = {{62.4, {171, 84}},   {624, {226, 99}},   {1248, {262, 145}},
                      {1872, {259, 201}},  {2496, {225, 248}}, {3120, {169, 262}},
                      {3744, {116, 245}},  {4368, {85, 199}},  {4992, {81, 144}}};

// The dial image is element 0 of the chain, so the needle is element 1.
const ELEMENT_NEEDLE& pointer_of(const LoadedGauge& g) { return g.record<ELEMENT_NEEDLE>(1); }

double towards(PIXPOINT p) { return host::screen_direction(PIVOT, p); }

}  // namespace

TEST(BrisaAccelerometer, HeldBetweenTheZeroAndEightMarks) {
  struct Case {
    double units, shown;
  };
  // Readings just outside each end show where the hold begins: 62.3 is raised to 62.4 and 4992.5
  // cut to 4992, while readings inside come through unchanged.
  const Case cases[] = {
      {624, 624},     {3744, 3744},   {343.2, 343.2}, {62.4, 62.4}, {62.3, 62.4}, {0, 62.4},
      {-624, 62.4},   {4992, 4992},   {4992.5, 4992}, {5616, 4992}, {1e9, 4992},  {INF, 4992},
      {-INF, 62.4},
  };
  LoadedGauge g("brisa_accelerometer");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    g.cycle_with({{NORMAL_ACCELERATION, c.units}});
    EXPECT_EQ(g.element(1).values[0], c.shown);
  }
  g.cycle_with({{NORMAL_ACCELERATION, NaN}});
  // NaN equals nothing, itself included, so only isnan can show that it came through the limits.
  EXPECT_TRUE(std::isnan(g.element(1).values[0]));
  EXPECT_EQ(pointer_of(g).header.image_flags, IMAGE_LUMINOUS_DIAL | IMAGE_USE_BRIGHT);
}

TEST(BrisaAccelerometer, PointerOnEveryMark) {
  LoadedGauge g("brisa_accelerometer");
  std::vector<testing_support::TableEntry> table;
  for (const Mark& m : marks) table.push_back({m.pixel.x, m.pixel.y, m.units});
  testing_support::expect_calibration_table(pointer_of(g), table);
  for (std::size_t i = 0; i < std::size(marks); ++i) {
    SCOPED_TRACE(i);
    g.cycle_with({{NORMAL_ACCELERATION, marks[i].units}});
    EXPECT_NEAR(g.element(1).angle, towards(marks[i].pixel), 1e-9);
  }
  struct Case {
    double units;
    PIXPOINT at;
  };
  // The value is held before the table is used, so 9 g (5616 units) stops on the 8 mark instead of
  // being carried on along the last step.
  const Case beyond[] = {{-300, {171, 84}}, {0, {171, 84}}, {5616, {81, 144}}, {9000, {81, 144}}};
  for (const Case& c : beyond) {
    SCOPED_TRACE(c.units);
    g.cycle_with({{NORMAL_ACCELERATION, c.units}});
    EXPECT_NEAR(g.element(1).angle, towards(c.at), 1e-9);
  }
}

// 0.55 g lies halfway along the first step, which runs from 0.1 g to 1 g;
// 1.5 g halfway along the second.
TEST(BrisaAccelerometer, HalfwayBetweenMarks) {
  struct Case {
    double units;
    PIXPOINT from, to;
  };
  // The third case is 7.5 g, halfway between 4368 and 4992.
  const Case cases[] = {{343.2, {171, 84}, {226, 99}}, {936, {226, 99}, {262, 145}}, {4680, {85, 199}, {81, 144}}};
  LoadedGauge g("brisa_accelerometer");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    g.cycle_with({{NORMAL_ACCELERATION, c.units}});
    const double from = towards(c.from), to = towards(c.to);
    // Reduced to the short way round: a step from 350 to 20 degrees gives -330, which becomes 30.
    const double sweep = std::remainder(to - from, 360);
    EXPECT_NEAR(std::remainder(g.element(1).angle - (from + sweep / 2), 360), 0, 1e-9);
  }
}

TEST(BrisaAccelerometer, Records) {
  LoadedGauge g("brisa_accelerometer");
  g.instance.cycle();
  EXPECT_STREQ(g.module.header().gauge_name, "brisa_accelerometer");
  testing_support::expect_element_chain(
      g.module, {{ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, IMAGE_LUMINOUS_DIAL},
                 {ELEMENT_TYPE_NEEDLE, 0x1100, {170, 173}, {9, 7}, IMAGE_LUMINOUS_DIAL | IMAGE_USE_BRIGHT}});
  EXPECT_EQ(pointer_of(g).source_var.id, NORMAL_ACCELERATION);
  // With no limit per tick, the tests above can expect the final angle after a single cycle.
  EXPECT_EQ(pointer_of(g).max_degrees_per_tick, 0);
  testing_support::expect_bitmap_extents(g.module, {{0x100, 332, 334}, {0x1100, 110, 12}});
}

// The first point is the centre of the painted knob, the second that of the dial.
TEST(BrisaAccelerometer, TooltipAndNoClickableArea) {
  // The knob is only painted.
  testing_support::expect_nothing_to_click("brisa_accelerometer", "G-Meter", {38, 296}, {170, 173});
}

// A white mark where the pointer stands for each g, red at 5, 6 and 7, the
// 9 mark where the last step would carry it, and dial between marks.
TEST(BrisaAccelerometer, MarksWhereThePointerStands) {
  LoadedGauge g("brisa_accelerometer");
  const ELEMENT_NEEDLE& pointer = pointer_of(g);
  // Radius 116 crosses both the minor marks (111 to 123) and the numbered ones (101 to 125).
  const auto at = [&](double units) { return testing_support::dial_pixel_toward(g.module, pointer, units, 116); };
  for (int n = 0; n <= 9; ++n) {
    SCOPED_TRACE(n);
    const testing_support::Colour mark = at(n == 0 ? 62.4 : n * 624.0);
    if (n >= 5 && n <= 7) {
      EXPECT_GT(mark.r, 170);
      // Green tells red from white: both are high in red, but only white is high in green as well.
      EXPECT_LT(mark.g, 80);
    } else {
      EXPECT_GT(mark.luminance(), 180);
    }
  }
  // The first step spans 624 - 62.4 = 561.6 units, so its minor marks lie a fifth of that apart,
  // the first at 174.72. The second list aims midway between neighbouring marks, such as 2.5 g
  // (1560), which lies between the marks at 2.4 and 2.6 g.
  testing_support::expect_marks_toward(g.module, pointer, 116,
                                       {62.4 + 561.6 / 5, 62.4 + 4 * 561.6 / 5, 624 + 624 / 5.0, 4992 + 624 / 5.0},
                                       {62.4 + 561.6 / 10, 343.2, 1560.0, 4992 - 624 / 10.0}, {.gap_below = 40});

  const host::Bitmap& blade = *g.module.bitmap(0x1100);
  // Row 7 is the pivot row. The hub reaches 4.5 px from pivot column 9, so the white starts at
  // column 14, and 105 stops short of the narrowing tip.
  for (int x = 14; x <= 105; ++x) EXPECT_GT(testing_support::pixel(blade, x, 7).luminance(), 180) << x;
}

TEST(BrisaAccelerometer, GoldenHalfwayToOneG) {
  testing_support::expect_drawing_matches_golden("brisa_accelerometer", {{NORMAL_ACCELERATION, 343.2}},
                                                 "brisa_accelerometer_0_55_g.png");
}
