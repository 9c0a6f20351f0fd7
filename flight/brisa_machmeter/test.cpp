// The machmeter: its records, the Mach number from true airspeed and outside
// temperature, and temperatures without a speed of sound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "gauge_test_support.h"

using testing_support::LoadedGauge;
using testing_support::run_host;

namespace {

// The token ids and the table further down are written out here, not taken from layout.h, so a
// change made there alone fails these tests.
constexpr ID AIRSPEED = 832;
constexpr ID TEMPERATURE = 341;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// The instrument's own arithmetic with the speed of sound already counted.
double mach(double metres_per_second, double speed_of_sound_knots) {
  // Multiplies and divides in the same order as mach_number, so the results can be compared
  // exactly with EXPECT_EQ. It leaves out the 0 to 1.2 limit; cases beyond that range must give
  // their expected number outright.
  return metres_per_second * 3.6 * 0.5396 / speed_of_sound_knots;
}

// Element 0 is the dial background and element 1 the needle, in the order they are drawn.
const ELEMENT_NEEDLE& pointer_of(const LoadedGauge& g) { return g.record<ELEMENT_NEEDLE>(1); }

}  // namespace

TEST(BrisaMachmeter, ElementChainAsDeclared) {
  LoadedGauge g("brisa_machmeter");
  EXPECT_STREQ(g.module.header().gauge_name, "brisa_machmeter");
  testing_support::expect_element_chain(g.module, {
                                                      {ELEMENT_TYPE_STATIC_IMAGE, 0x1300, {0, 0}, {0, 0}, IMAGE_DIAL},
                                                      {ELEMENT_TYPE_NEEDLE, 0x1100, {123, 120}, {35, 4}, IMAGE_DIAL},
                                                  });
  const ELEMENT_NEEDLE& pointer = pointer_of(g);
  // An id of 0 fits a needle whose value comes wholly from mach_number, which reads the module's
  // two refreshed variables.
  EXPECT_EQ(pointer.source_var.id, 0u) << "the pointer binds no token of its own";
  EXPECT_EQ(pointer.max_degrees_per_tick, 0.0);
  testing_support::expect_calibration_table(pointer, {{127, 35, 0},
                                                      {151, 47, 0.7},
                                                      {200, 93, 0.8},
                                                      {185, 170, 0.9},
                                                      {124, 207, 1.0},
                                                      {57, 174, 1.1},
                                                      {49, 93, 1.2}});
  testing_support::expect_bitmap_extents(g.module, {{0x1300, 235, 235}, {0x1100, 118, 7}});
}

TEST(BrisaMachmeter, TooltipAndNoClickableArea) {
  testing_support::expect_nothing_to_click("brisa_machmeter", "Machmeter", {123, 120}, {60, 60});
}

TEST(BrisaMachmeter, MachNumberFromAirspeedAndTemperature) {
  struct Case {
    const char* what;
    double airspeed, temperature, mach;
  };
  // The whole knots come from truncation: at 15 degrees 39 * sqrt(288) is 661.85 and counts as
  // 661, at -272.99 it is 39 * sqrt(0.01) = 3.9 and counts as 3.
  const Case cases[] = {
      {"sea level, speed of sound 661 kt, not 661.85", 340, 15, mach(340, 661)},
      {"freezing, 644 kt", 200, 0, mach(200, 644)},
      {"tropopause, 573 kt", 250, -56.5, mach(250, 573)},
      {"standing still", 0, 15, 0},
      {"flying backwards reads 0", -20, 15, 0},
      {"beyond 1.2 rests on 1.2 (about 1.53)", 450, -56.5, 1.2},
      {"just above absolute zero, 3 kt", 1, -272.99, mach(1, 3)},
      {"no airspeed passes through", NaN, 15, NaN},
  };
  LoadedGauge g("brisa_machmeter");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.cycle_with({{AIRSPEED, c.airspeed}, {TEMPERATURE, c.temperature}});
    // NaN never equals itself, so EXPECT_EQ could not check this case.
    if (std::isnan(c.mach))
      EXPECT_TRUE(std::isnan(g.element(1).values[0]));
    else
      EXPECT_EQ(g.element(1).values[0], c.mach);
  }
  EXPECT_NEAR(mach(340, 661), 0.9992, 1e-4);
  // Dividing by the unrounded 661.85 would give about 0.9979 instead of 0.9992, so the cases above
  // do tell truncation from no truncation.
  EXPECT_NE(mach(340, 661), mach(340, 39 * std::sqrt(288.0)));
  // IMAGE_USE_BRIGHT is present only after update passes have run the callback; the chain test,
  // which runs none, expects IMAGE_DIAL alone.
  EXPECT_EQ(pointer_of(g).header.image_flags, IMAGE_DIAL | IMAGE_USE_BRIGHT);
}

// Where there is no speed of sound to divide by the pointer rests at 0; a
// temperature too high for the knots count is held at the widest count.
TEST(BrisaMachmeter, TemperaturesWithoutASpeedOfSound) {
  struct Case {
    const char* what;
    double airspeed, temperature, mach;
  };
  // NaN and minus infinity fail the kelvin > 0 test and give 0. At 1e20 the count would be about
  // 3.9e11 knots, so INT32_MAX is the divisor and the reading is tiny but not 0.
  const Case cases[] = {
      {"absolute zero", 340, -273, 0},
      {"below absolute zero", 340, -300, 0},
      {"speed of sound truncates to 0 kt", 340, -272.9999, 0},
      {"no temperature", 340, NaN, 0},
      {"minus infinity", 340, -INF, 0},
      {"far beyond the 32-bit count", 340, 1e20, mach(340, INT32_MAX)},
      {"infinite temperature", 340, INF, mach(340, INT32_MAX)},
      {"infinite speed, infinite temperature", INF, INF, 1.2},
  };
  LoadedGauge g("brisa_machmeter");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.cycle_with({{AIRSPEED, c.airspeed}, {TEMPERATURE, c.temperature}});
    EXPECT_EQ(g.element(1).values[0], c.mach);
  }
}

TEST(BrisaMachmeter, ReadsZeroBeforeTheFirstRefresh) {
  LoadedGauge g("brisa_machmeter");
  g.panel.set_token(AIRSPEED, 340);
  // An update pass alone leaves the module's variables at 0, so the callback divides 0 by the 644
  // knots of 0 degrees.
  g.instance.update_pass();
  EXPECT_EQ(g.element(1).values[0], 0.0);
  // 0 points at the top tick.
  EXPECT_EQ(g.element(1).angle, host::screen_direction({123, 120}, {127, 35}));
  g.instance.cycle();
  // The temperature was never set and still reads 0, hence 644 knots; 340 m/s then gives about
  // 1.026.
  EXPECT_EQ(g.element(1).values[0], mach(340, 644));
}

TEST(BrisaMachmeter, ProbeShowsTheMachNumber) {
  struct Case {
    std::string airspeed, temperature;
    double value;
  };
  const Case cases[] = {
      {"340", "15", 0.99919},
      {"340", "nan", 0},
      {"340", "-273", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.temperature);
    const auto document =
        testing_support::probe("brisa_machmeter", {"--set", "832=" + c.airspeed, "--set", "341=" + c.temperature});
    // The value as its first five decimals read.
    const double value = document["elements"][1]["value"].get<double>();
    // The expected numbers are cut off, not rounded: 0.999199 must lie from 0.99919 up to, but not
    // including, 0.99920.
    EXPECT_GE(value, c.value);
    EXPECT_LT(value, c.value + 1e-5);
  }
}

using testing_support::Colour;
using testing_support::pixel;

namespace {

Colour on_dial(const LoadedGauge& g, double value, double radius) {
  return testing_support::dial_pixel_toward(g.module, pointer_of(g), value, radius);
}

}  // namespace

TEST(BrisaMachmeter, MarksWhereThePointerStands) {
  LoadedGauge g("brisa_machmeter");
  // Radius 95 crosses even the shortest ticks, which run from 92 to 99. The second list falls
  // midway between hundredths, where the dial has no tick. 1.2 is left out because its mark is
  // red, and 1.25 and 1.3 lie past the table's last point.
  testing_support::expect_marks_toward(g.module, pointer_of(g), 95, {0.0, 0.7, 0.75, 0.8, 0.9, 0.93, 1.0, 1.1, 1.19, 1.25, 1.3},
                                       {0.705, 0.855, 0.995, 1.125, 1.285});
  const Colour red_line = on_dial(g, 1.2, 93);
  EXPECT_GT(red_line.r, 150);
  EXPECT_LT(red_line.g, 90);

  // The blade is light along the pivot's row out to its tip; the row above
  // the hub stays transparent, so it turns cleanly.
  const host::Bitmap& blade = *g.module.bitmap(0x1100);
  // Starts at 40 to clear the dark hub, which ends about 3 px right of the pivot at 35, and stops
  // at 110, short of the tip's narrow end.
  for (int x = 40; x <= 110; ++x) EXPECT_GT(pixel(blade, x, 4).luminance(), 180) << x;
  for (int x = 0; x < 118; ++x) EXPECT_EQ(blade.at(x, 0), 0u) << x;
}
