// The fuel quantity gauge: its records, a pointer that passes the quantity
// through the long way round its dial, and marks where the pointer stands.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gauge_test_support.h"
#include "placement.h"

using testing_support::LoadedGauge;

namespace {

constexpr ID TOTAL_FUEL_QUANTITY = 791;
constexpr PIXPOINT PIVOT{171, 181};
constexpr PIXPOINT ZERO_MARK{116, 270}, FIFTY_MARK{228, 263};

const ELEMENT_NEEDLE& pointer_of(const LoadedGauge& g) { return g.record<ELEMENT_NEEDLE>(1); }

double past_zero_mark(double angle) {
  return host::normalized_degrees(angle - host::screen_direction(PIVOT, ZERO_MARK));
}

}  // namespace

TEST(BrisaFuelQuantity, RecordsAsDeclared) {
  LoadedGauge g("brisa_fuel_quantity");
  EXPECT_STREQ(g.module.header().gauge_name, "brisa_fuel_quantity");
  testing_support::expect_element_chain(g.module,
                                        {{ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, IMAGE_LUMINOUS_DIAL},
                                         {ELEMENT_TYPE_NEEDLE, 0x1100, PIVOT, {8, 9}, IMAGE_LUMINOUS_DIAL}});
  const ELEMENT_NEEDLE& pointer = pointer_of(g);
  EXPECT_EQ(pointer.source_var.id, TOTAL_FUEL_QUANTITY);
  EXPECT_EQ(pointer.max_degrees_per_tick, 0.0);
  testing_support::expect_calibration_table(pointer, {{ZERO_MARK.x, ZERO_MARK.y, 0}, {FIFTY_MARK.x, FIFTY_MARK.y, 4000}});
  testing_support::expect_bitmap_extents(g.module, {{0x100, 332, 334}, {0x1100, 130, 15}});
}

// Neither a tooltip nor a clickable area.
TEST(BrisaFuelQuantity, NoTooltipAndNoClickableArea) {
  testing_support::expect_nothing_to_click("brisa_fuel_quantity", nullptr, PIVOT, {60, 60});
}

// The 293.5 degrees from the 0 mark to the 50 mark turn clockwise the long
// way round, over the top of the dial; the shorter way would sweep the 66.5
// degrees across its bottom. The quantity reaches the panel unchanged, and
// beyond either end the pointer carries on at the same rate.
TEST(BrisaFuelQuantity, PointerGoesTheLongWayRoundFromZeroToFifty) {
  constexpr double SWEEP = 293.48, NaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    double quantity, degrees_past_zero_mark;
  };
  const Case cases[] = {
      {"empty, on the 0 mark", 0, 0},
      {"the 10 mark", 800, SWEEP / 5},
      {"halfway, the 25 mark near the top", 2000, SWEEP / 2},
      {"the 40 mark", 3200, SWEEP * 4 / 5},
      {"4000 on the 50 mark", 4000, SWEEP},
      {"above 4000, past the 50 mark", 4400, SWEEP * 1.1},
      {"below 0, back before the 0 mark", -400, 360 - SWEEP / 10},
  };
  LoadedGauge g("brisa_fuel_quantity");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.cycle_with({{TOTAL_FUEL_QUANTITY, c.quantity}});
    EXPECT_EQ(g.element(1).values[0], c.quantity);
    EXPECT_NEAR(past_zero_mark(g.element(1).angle), c.degrees_past_zero_mark, 0.01);
  }
  EXPECT_EQ(g.element(1).element->image_flags, IMAGE_LUMINOUS_DIAL | IMAGE_USE_BRIGHT);

  g.cycle_with({{TOTAL_FUEL_QUANTITY, 0}});
  EXPECT_EQ(g.element(1).angle, host::screen_direction(PIVOT, ZERO_MARK));
  g.cycle_with({{TOTAL_FUEL_QUANTITY, 4000}});
  EXPECT_EQ(g.element(1).angle, host::screen_direction(PIVOT, FIFTY_MARK));
  g.cycle_with({{TOTAL_FUEL_QUANTITY, NaN}});
  EXPECT_TRUE(std::isnan(g.element(1).values[0]));
}

// Marks every 100 lb on the dial, the long ones every 1000 lb reaching in
// to 103 px from the pivot, the others to 110 and 117.
TEST(BrisaFuelQuantity, MarksWhereThePointerStands) {
  LoadedGauge g("brisa_fuel_quantity");
  const auto on_dial = [&](double quantity, double radius) {
    return testing_support::dial_pixel_toward(g.module, pointer_of(g), quantity, radius);
  };
  for (int hundreds = 0; hundreds <= 50; hundreds += 10)
    EXPECT_GT(on_dial(hundreds * 80, 106).luminance(), 170) << "no mark at " << hundreds;
  for (int hundreds = 1; hundreds < 50; ++hundreds) {
    EXPECT_GT(on_dial(hundreds * 80, 121).luminance(), 170) << "no mark at " << hundreds;
    EXPECT_LT(on_dial(hundreds * 80 + 40, 121).luminance(), 60) << "a mark at " << hundreds + 0.5;
    if (hundreds % 10 != 0) {
      EXPECT_LT(on_dial(hundreds * 80, 106).luminance(), 60) << "a long mark at " << hundreds;
    }
  }
}

TEST(BrisaFuelQuantityGolden, DrawsAsRecorded) {
  testing_support::expect_drawing_matches_golden("brisa_fuel_quantity", {{TOTAL_FUEL_QUANTITY, 2000}},
                                                 "brisa_fuel_quantity_2000.png");
}
