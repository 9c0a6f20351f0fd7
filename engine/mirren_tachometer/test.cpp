#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "gauge_test_support.h"
#include "placement.h"

using testing_support::LoadedGauge;

namespace {

constexpr ID ENGINE_RPM_PERCENT = 627;
constexpr std::size_t MAIN_POINTER = 1, SUB_DIAL_POINTER = 2;
constexpr PIXPOINT MAIN_CENTRE{164, 167}, SUB_CENTRE{126, 110};

// The sub-dial's 0 and 9, seen from its centre, and the 326 degrees the
// scale turns clockwise between them.
const double SUB_AT_0 = host::screen_direction(SUB_CENTRE, {127, 138});
const double SUB_AT_9 = host::screen_direction(SUB_CENTRE, {143, 133});
const double SUB_SWEEP = 360 - (SUB_AT_0 - SUB_AT_9);

double sub_dial_angle(double tenths) { return host::normalized_degrees(SUB_AT_0 + tenths * SUB_SWEEP / 9); }
// The main scale: 0 at twelve o'clock, 2.7 degrees clockwise per percent.
double main_angle(double percent) { return host::normalized_degrees(270 + 2.7 * percent); }

const ELEMENT_NEEDLE& needle_record(const LoadedGauge& g, std::size_t index) { return g.record<ELEMENT_NEEDLE>(index); }

}  // namespace

TEST(MirrenTachometer, ElementChainAndTablesAsDeclared) {
  LoadedGauge g("mirren_tachometer");
  EXPECT_STREQ(g.module.header().gauge_name, "mirren_tachometer");
  testing_support::expect_bitmap_extents(g.module, {{0x100, 332, 334}, {0x1100, 125, 40}, {0x1200, 32, 11}});
  testing_support::expect_element_chain(
      g.module, {{ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, IMAGE_LUMINOUS_DIAL},
                 {ELEMENT_TYPE_NEEDLE, 0x1100, {164, 167}, {30, 21}, IMAGE_LUMINOUS_DIAL},
                 {ELEMENT_TYPE_NEEDLE, 0x1200, {126, 110}, {14, 7}, IMAGE_LUMINOUS_DIAL}});
  struct Needle {
    std::size_t index;
    std::vector<testing_support::TableEntry> table;
  };
  for (const auto& [index, table] : {Needle{MAIN_POINTER, {{164, 74, 0}, {67, 167, 100}}},
                                     Needle{SUB_DIAL_POINTER, {{127, 138, 0}, {143, 133, 9}}}}) {
    SCOPED_TRACE(index);
    const ELEMENT_NEEDLE& needle = needle_record(g, index);
    EXPECT_EQ(needle.source_var.id, ENGINE_RPM_PERCENT);
    EXPECT_EQ(needle.max_degrees_per_tick, 0.0);
    testing_support::expect_calibration_table(needle, table);
  }
  testing_support::expect_mouse_list(g.module, "Tacheometer", {});
}

// Both pointers read the one engine speed: the main pointer held to its dial,
// the sub-dial pointer at a tenth of it without limit. Between the table's
// two points each pointer goes the long way round, clockwise.
TEST(MirrenTachometer, PointersFollowTheEngineSpeed) {
  const double nan = std::nan("");
  struct Case {
    double percent;
    double main_value, main_direction;
    double sub_value, sub_direction;
  };
  const Case cases[] = {
      {0, 0, 270, 0, SUB_AT_0},
      {55, 55, main_angle(55), 5.5, sub_dial_angle(5.5)},
      {50, 50, 45, 5, sub_dial_angle(5)},      // the main pointer at three o'clock...
      {500.0 / 6, 500.0 / 6, 135, 50.0 / 6, sub_dial_angle(50.0 / 6)},  // six o'clock
      {45, 45, main_angle(45), 4.5, SUB_AT_0 + SUB_SWEEP / 2},  // ...the sub-dial's at its top
      {90, 90, main_angle(90), 9, SUB_AT_9},
      {100, 100, 180, 10, sub_dial_angle(10)},
      {104, 100, 180, 10.4, sub_dial_angle(10.4)},  // the main pointer stops; the sub-dial goes on past 0
      {250, 100, 180, 25, sub_dial_angle(25)},
      {-20, 0, 270, -2, sub_dial_angle(-2)},
      {1e-9, 1e-9, main_angle(1e-9), 1e-10, sub_dial_angle(1e-10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    LoadedGauge g("mirren_tachometer");
    g.cycle_with({{ENGINE_RPM_PERCENT, c.percent}});
    EXPECT_DOUBLE_EQ(g.element(MAIN_POINTER).values[0], c.main_value);
    EXPECT_NEAR(g.element(MAIN_POINTER).angle, host::normalized_degrees(c.main_direction), 1e-9);
    EXPECT_DOUBLE_EQ(g.element(SUB_DIAL_POINTER).values[0], c.sub_value);
    EXPECT_NEAR(g.element(SUB_DIAL_POINTER).angle, host::normalized_degrees(c.sub_direction), 1e-9);
    EXPECT_EQ(g.element(MAIN_POINTER).element->image_flags, 0x4087u);
    EXPECT_EQ(g.element(SUB_DIAL_POINTER).element->image_flags, 0x4087u);
  }
  // Not a number passes both callbacks; the panel shows it on the first point.
  LoadedGauge g("mirren_tachometer");
  g.cycle_with({{ENGINE_RPM_PERCENT, nan}});
  EXPECT_TRUE(std::isnan(g.element(MAIN_POINTER).values[0]));
  EXPECT_TRUE(std::isnan(g.element(SUB_DIAL_POINTER).values[0]));
  EXPECT_NEAR(g.element(MAIN_POINTER).angle, 270, 1e-9);
  EXPECT_NEAR(g.element(SUB_DIAL_POINTER).angle, SUB_AT_0, 1e-9);
}

// Marks are painted where the panel points each needle: a tick every 2
// percent on the main dial and every digit on the sub-dial, dark between.
TEST(MirrenTachometer, MarksWhereThePointersPoint) {
  LoadedGauge g("mirren_tachometer");
  const ELEMENT_NEEDLE& main = needle_record(g, MAIN_POINTER);
  const ELEMENT_NEEDLE& sub = needle_record(g, SUB_DIAL_POINTER);
  using testing_support::dial_pixel_toward;
  std::vector<double> ticks, between_ticks, digits, between_digits;
  for (int percent = 0; percent <= 100; percent += 2) ticks.push_back(percent);
  for (int percent = 1; percent < 100; percent += 2) between_ticks.push_back(percent);
  for (int digit = 0; digit <= 9; ++digit) digits.push_back(digit), between_digits.push_back(digit + 0.25);
  testing_support::expect_marks_toward(g.module, main, 98, ticks, between_ticks, {.mark_above = 120});
  testing_support::expect_marks_toward(g.module, sub, 17, digits, between_digits, {.mark_above = 120});
  // Green from 60 to 100 outside the ticks, and the red line just past 100.
  for (double percent : {61.0, 79.0, 99.0}) {
    const auto green = dial_pixel_toward(g.module, main, percent, 103);
    EXPECT_GT(green.g, 150) << percent;
    EXPECT_LT(green.r, 90) << percent;
  }
  const auto red = dial_pixel_toward(g.module, main, 101.6, 108);
  EXPECT_GT(red.r, 150);
  EXPECT_LT(red.g, 90);
}

// Drawn, each pointer lies along its own value's direction and along none of
// the others: at rest, low, middle and high on the dial.
TEST(MirrenTachometer, DrawnPointersOnTheirNumbers) {
  // Past the hub and clear of the legend, inside the ticks.
  testing_support::expect_pointers_drawn_toward_their_values(
      "mirren_tachometer", ENGINE_RPM_PERCENT, {0, 20, 55, 85},
      {{MAIN_POINTER, MAIN_CENTRE, 70, 84}, {SUB_DIAL_POINTER, SUB_CENTRE, 6, 12}});
}

// The sub-dial pointer takes a tenth of any engine speed without limit: up
// to the largest finite one it points somewhere and is drawn there.
TEST(MirrenTachometer, SubDialPointerDrawnUpToTheLargestSpeed) {
  for (double percent : {5e307, 1e308, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()}) {
    SCOPED_TRACE(percent);
    {
      LoadedGauge g("mirren_tachometer");
      g.cycle_with({{ENGINE_RPM_PERCENT, percent}});
      const double angle = g.element(SUB_DIAL_POINTER).angle;
      EXPECT_TRUE(angle >= 0 && angle < 360) << angle;
    }
    testing_support::expect_pointers_drawn_toward_their_values("mirren_tachometer", ENGINE_RPM_PERCENT, {percent},
                                                               {{SUB_DIAL_POINTER, SUB_CENTRE, 6, 12}});
  }
}

// At the sample panel's size, 165 px, about half the gauge's own, a light
// ring round the main pointer's dark hub parts it from the dark face.
TEST(MirrenTachometer, HubStandsOutAtPanelSize) {
  LoadedGauge g("mirren_tachometer");
  host::Renderer renderer(g.module);
  constexpr double SCALE = 165.0 / 332;
  for (double percent : {0.0, 25.0, 55.0, 85.0}) {
    SCOPED_TRACE(percent);
    g.cycle_with({{ENGINE_RPM_PERCENT, percent}});
    const host::Image drawn = renderer.render(g.instance, {.width = 165, .height = 166});
    const auto luminance_at = [&](double degrees, double radius) {
      const PIXPOINT p = testing_support::pixel_toward((MAIN_CENTRE.x + 0.5) * SCALE, (MAIN_CENTRE.y + 0.5) * SCALE,
                                                       degrees, radius * SCALE);
      return testing_support::luminance(drawn.pixel(p.x, p.y));
    };
    // Round the hub, away from the pointer: its rim against the face beyond.
    int rim = 0, face = 0, samples = 0;
    for (double d = 30; d <= 330; d += 10, ++samples) {
      const double degrees = g.element(MAIN_POINTER).angle + d;
      rim += luminance_at(degrees, 14);
      face += luminance_at(degrees, 22);
    }
    EXPECT_GT((rim - face) / samples, 80);
  }
}

TEST(MirrenTachometer, GoldenAt55Percent) {
  testing_support::expect_drawing_matches_golden("mirren_tachometer", {{ENGINE_RPM_PERCENT, 55}},
                                                 "mirren_tachometer_55.png");
}
