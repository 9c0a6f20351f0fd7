#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gauge_test_support.h"
#include "placement.h"

using testing_support::LoadedGauge;

namespace {

constexpr ID FUEL_FLOW = 638;
constexpr std::size_t POINTER = 1;
constexpr PIXPOINT DIAL_CENTRE{172, 177};

struct Mark {
  double pounds;
  PIXPOINT pixel;
};

const Mark SCALE[] = {
    {0, {267, 225}},   {100, {226, 263}}, {200, {170, 274}}, {300, {117, 265}}, {400, {74, 205}},  {500, {83, 131}},
    {600, {125, 83}},  {700, {176, 72}},  {800, {237, 86}},  {900, {271, 132}}, {1000, {280, 184}},
};

double direction_of(std::size_t mark) { return host::screen_direction(DIAL_CENTRE, SCALE[mark].pixel); }

const ELEMENT_NEEDLE& pointer_record(const LoadedGauge& g) { return g.record<ELEMENT_NEEDLE>(POINTER); }

}  // namespace

TEST(BrisaFuelFlow, ElementChainAndTableAsDeclared) {
  LoadedGauge g("brisa_fuel_flow");
  EXPECT_STREQ(g.module.header().gauge_name, "brisa_fuel_flow");
  testing_support::expect_bitmap_extents(g.module, {{0x1700, 332, 334}, {0x1200, 135, 20}});
  testing_support::expect_element_chain(g.module, {{ELEMENT_TYPE_STATIC_IMAGE, 0x1700, {0, 0}, {0, 0}, IMAGE_DIAL},
                                                  {ELEMENT_TYPE_NEEDLE, 0x1200, {172, 177}, {13, 10}, IMAGE_DIAL}});
  const ELEMENT_NEEDLE& pointer = pointer_record(g);
  EXPECT_EQ(pointer.source_var.id, FUEL_FLOW);
  EXPECT_EQ(pointer.max_degrees_per_tick, 0.0);
  std::vector<testing_support::TableEntry> table;
  for (const Mark& m : SCALE) table.push_back({m.pixel.x, m.pixel.y, m.pounds});
  testing_support::expect_calibration_table(pointer, table);
  for (std::size_t i = 0; i < std::size(SCALE); ++i) {
    SCOPED_TRACE(i);
    g.cycle_with({{FUEL_FLOW, SCALE[i].pounds}});
    EXPECT_EQ(g.element(POINTER).angle, direction_of(i));
  }
  testing_support::expect_mouse_list(g.module, "Fuel Flow", {});
}

// The flow is held to the dial, both ends included; the pointer turns
// clockwise through each hundred's own stretch.
TEST(BrisaFuelFlow, PointerHeldToTheDial) {
  const double nan = std::nan("");
  struct Case {
    double pounds, shown, direction;
  };
  const Case cases[] = {
      {1200, 1000, direction_of(10)},
      {1000, 1000, direction_of(10)},
      {999.999, 999.999, direction_of(10) - 0.00001 * (direction_of(10) + 360 - direction_of(9))},
      {-3, 0, direction_of(0)},
      {0, 0, direction_of(0)},
      {550, 550, (direction_of(5) + direction_of(6)) / 2},
      // Across three o'clock between 900 and 1000.
      {950, 950, host::normalized_degrees((direction_of(9) + direction_of(10) + 360) / 2)},
      {1e300, 1000, direction_of(10)},
      {-HUGE_VAL, 0, direction_of(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pounds);
    LoadedGauge g("brisa_fuel_flow");
    g.cycle_with({{FUEL_FLOW, c.pounds}});
    EXPECT_EQ(g.element(POINTER).values[0], c.shown);
    EXPECT_NEAR(g.element(POINTER).angle, c.direction, 1e-9);
    EXPECT_EQ(g.element(POINTER).element->image_flags, 0x87u);
  }
  // Not a number passes the limits; the panel shows it on the 0 mark.
  LoadedGauge g("brisa_fuel_flow");
  g.cycle_with({{FUEL_FLOW, nan}});
  EXPECT_TRUE(std::isnan(g.element(POINTER).values[0]));
  EXPECT_EQ(g.element(POINTER).angle, direction_of(0));
}

// A long mark on every hundred and a short one halfway, each where the
// pointer points, dark dial between.
TEST(BrisaFuelFlow, MarksWhereThePointerPoints) {
  LoadedGauge g("brisa_fuel_flow");
  const ELEMENT_NEEDLE& pointer = pointer_record(g);
  std::vector<double> hundreds, halves, between;
  for (int h = 0; h <= 10; ++h) hundreds.push_back(h * 100);
  for (int h = 0; h < 10; ++h) {
    halves.push_back(h * 100 + 50);
    between.push_back(h * 100 + 25), between.push_back(h * 100 + 75);
  }
  testing_support::expect_marks_toward(g.module, pointer, 106, hundreds);
  testing_support::expect_marks_toward(g.module, pointer, 116, halves, between, {.mark_above = 120});
}

// Drawn at rest, low, middle and high, the pointer lies along its own
// value's direction and along none of the others.
TEST(BrisaFuelFlow, DrawnPointerOnItsNumber) {
  // Between the numerals and the marks.
  testing_support::expect_pointers_drawn_toward_their_values("brisa_fuel_flow", FUEL_FLOW, {0, 150, 550, 950},
                                                             {{POINTER, DIAL_CENTRE, 99, 101}});
}

TEST(BrisaFuelFlow, GoldenAt550Pounds) {
  testing_support::expect_drawing_matches_golden("brisa_fuel_flow", {{FUEL_FLOW, 550}},
                                                 "brisa_fuel_flow_550.png");
}
