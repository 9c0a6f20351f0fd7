/*
 * Feeds the exhaust gauge temperatures in degrees Rankine and checks the Celsius value and the
 * angle its needle takes. Most expected angles come from dial pixels: direction_to gives the
 * direction from the needle's pivot, and between marks the angle runs linearly. The first three
 * tests load the gauge and run a cycle before reading element 1; the last two read the same needle
 * from the probe's document.
 */
#include <gtest/gtest.h>

#include "gauge_test_support.h"
#include "placement.h"

using testing_support::LoadedGauge;

namespace {

constexpr ID EXHAUST_GAS_TEMPERATURE = 567;
constexpr PIXPOINT PIVOT{107, 74};

double direction_to(PIXPOINT point) { return host::screen_direction(PIVOT, point); }

}  // namespace

TEST(BrisaExhaustTemp, RankineBecomesCelsiusOnTheDial) {
  struct Case {
    double rankine, celsius, angle;
  };
  // Celsius is (rankine - 491.4) * 5 / 9: 1440 gives 527, which is 127 of the 600 °C between the 4
  // and 10 marks, so 21.2 % of their 40.6 degree arc past 185.9, or 194.5.
  const Case cases[] = {
      {491.4, 0, direction_to({70, 124})},      // on the 0 mark
      {1211.4, 400, direction_to({49, 68})},    // on the 4 mark
      {2291.4, 1000, direction_to({69, 34})},   // on the 10 mark
      {1440, 527, 194.5},                       // 21.2 % from 4 to 10
      {518.67, 15.15, direction_to({70, 124}) + 2.2},
  };
  for (const Case& c : cases) {
    LoadedGauge g("brisa_exhaust_temp");
    g.cycle_with({{EXHAUST_GAS_TEMPERATURE, c.rankine}});
    const auto& pointer = g.element(1);
    EXPECT_NEAR(pointer.values[0], c.celsius, 1e-9) << c.rankine;
    EXPECT_NEAR(pointer.angle, c.angle, 0.1) << c.rankine;
    EXPECT_EQ(pointer.element->image_flags, 0x87u);
  }
}

TEST(BrisaExhaustTemp, TablePointsAreHitExactly) {
  for (double rankine : {491.4, 1211.4, 2291.4}) {
    LoadedGauge g("brisa_exhaust_temp");
    g.cycle_with({{EXHAUST_GAS_TEMPERATURE, rankine}});
    const double celsius = g.element(1).values[0];
    // A tolerance of 1e-9 would let 399.9999999999999 pass; this needs the whole number itself, so
    // the reading falls on the table point, not beside it.
    EXPECT_EQ(celsius, std::round(celsius)) << rankine;
  }
  LoadedGauge g("brisa_exhaust_temp");
  g.cycle_with({{EXHAUST_GAS_TEMPERATURE, 491.4}});
  EXPECT_EQ(g.element(1).angle, direction_to({70, 124}));
}

TEST(BrisaExhaustTemp, BeyondTheScaleContinuesAtTheEndSteps) {
  const double at0 = direction_to({70, 124}), at400 = direction_to({49, 68}), at1000 = direction_to({69, 34});
  LoadedGauge g("brisa_exhaust_temp");
  g.cycle_with({{EXHAUST_GAS_TEMPERATURE, 0}});  // -273 °C
  EXPECT_NEAR(g.element(1).values[0], -273, 1e-9);
  // Below 0 the first step's rate carries on backwards: 59.4 degrees per 400 °C puts -273 about
  // 40.5 degrees before the 0 mark.
  EXPECT_NEAR(g.element(1).angle, at0 - 273 * (at400 - at0) / 400, 1e-6);
  // The same gauge goes on from -273, so the needle must reach its new angle within one cycle.
  g.cycle_with({{EXHAUST_GAS_TEMPERATURE, 2500}});  // 1115.9 °C
  EXPECT_NEAR(g.element(1).values[0], 1115.888888888889, 1e-9);
  EXPECT_NEAR(g.element(1).angle, at1000 + 115.888888888889 * (at1000 - at400) / 600, 1e-6);
}

TEST(BrisaExhaustTemp, ProbeShowsTheNeedle) {
  const auto document = testing_support::probe("brisa_exhaust_temp", {"--set", "567=1440"});
  testing_support::expect_includes(
      document, {{"gauge", "brisa_exhaust_temp"}, {"size", {150, 150}}, {"tooltip", "Exhaust Temp"}, {"mouse_areas", nlohmann::json::array()}});
  const auto& needle = document["elements"][1];
  testing_support::expect_includes(needle, {{"kind", "needle"},
                                            {"resource", 4352},
                                            {"position", {107, 74}},
                                            {"offset", {-32, 6}},
                                            {"flags", 135},
                                            {"visible", true},
                                            {"value", 527}});
  EXPECT_NEAR(needle["angle"].get<double>(), 194.49, 0.005);
}

// The table as the module stores it, and its needle's rate: the probe shows
// what the placement works from.
TEST(BrisaExhaustTemp, ProbeShowsTheTableAsStored) {
  // Before a cycle the value is 0 and the flags are 131; the cycled probe above shows 135.
  const auto needle = testing_support::probe("brisa_exhaust_temp", {"--no-cycle"})["elements"][1];
  testing_support::expect_includes(needle, {{"tokens", {EXHAUST_GAS_TEMPERATURE}},
                                            {"table", {{70, 124, 0, 0}, {49, 68, 400, 0}, {69, 34, 1000, 0}}},
                                            {"max_degrees_per_update", 0},
                                            {"flags", 131},
                                            {"value", 0}});
}
