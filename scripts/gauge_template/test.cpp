// The gauge as declared, its needle on the dial's ends and held to them, its
// marks where the needle points, and its picture.
#include <gtest/gtest.h>

#include <cmath>

#include "gauge_test_support.h"
#include "placement.h"

using testing_support::LoadedGauge;

namespace {

constexpr ID READING = 626;
constexpr std::size_t NEEDLE = 1;
constexpr PIXPOINT DIAL_CENTRE{100, 100};
constexpr PIXPOINT LOWEST_MARK{30, 170}, HIGHEST_MARK{170, 170};

double direction_toward(PIXPOINT mark) { return host::screen_direction(DIAL_CENTRE, mark); }

}  // namespace

TEST(NewGauge, DeclaredAsItsLayoutSays) {
  LoadedGauge g("new_gauge");
  testing_support::expect_bitmap_extents(g.module, {{0x100, 200, 200}, {0x200, 90, 14}});
  testing_support::expect_element_chain(g.module, {{ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, IMAGE_DIAL},
                                                   {ELEMENT_TYPE_NEEDLE, 0x200, DIAL_CENTRE, {9, 7}, IMAGE_DIAL}});
  const auto& needle = g.record<ELEMENT_NEEDLE>(NEEDLE);
  EXPECT_EQ(needle.source_var.id, READING);
  testing_support::expect_calibration_table(needle, {{30, 170, 0}, {170, 170, 100}});
  testing_support::expect_mouse_list(g.module, "New gauge", {});
}

// Held to the dial, both ends included; halfway is straight up, the long way
// round from the lowest mark.
TEST(NewGauge, NeedleHeldToTheDial) {
  struct Case {
    double reading, shown, direction;
  };
  const Case cases[] = {
      {0, 0, direction_toward(LOWEST_MARK)},
      {-5, 0, direction_toward(LOWEST_MARK)},
      {100, 100, direction_toward(HIGHEST_MARK)},
      {250, 100, direction_toward(HIGHEST_MARK)},
      {50, 50, 270},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reading);
    LoadedGauge g("new_gauge");
    g.cycle_with({{READING, c.reading}});
    EXPECT_EQ(g.element(NEEDLE).values[0], c.shown);
    EXPECT_NEAR(g.element(NEEDLE).angle, c.direction, 1e-9);
  }
}

TEST(NewGauge, MarksWhereTheNeedlePoints) {
  LoadedGauge g("new_gauge");
  testing_support::expect_marks_toward(g.module, g.record<ELEMENT_NEEDLE>(NEEDLE), 74, {0, 10, 50, 90, 100},
                                       {5, 45, 95});
}

TEST(NewGauge, GoldenAtHalfScale) {
  testing_support::expect_drawing_matches_golden("new_gauge", {{READING, 50}}, "new_gauge_50.png");
}
