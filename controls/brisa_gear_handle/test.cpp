// The landing gear lever: its records, the knob following the gear lever
// token, and the two click halves with the dead rows between them.
#include <gtest/gtest.h>

#include <limits>

#include "gauge_test_support.h"

using testing_support::LoadedGauge;

namespace {
constexpr ID GEAR_LEVER = 331;
constexpr ID KEY_GEAR_DOWN = 66079;
constexpr ID KEY_GEAR_UP = 66080;
}  // namespace

TEST(BrisaGearHandle, ElementChainAsDeclared) {
  LoadedGauge g("brisa_gear_handle");
  EXPECT_STREQ(g.module.header().gauge_name, "brisa_gear_handle");
  testing_support::expect_element_chain(g.module,
                                        {{ELEMENT_TYPE_STATIC_IMAGE, 0x1500, {0, 0}, {0, 0}, IMAGE_LUMINOUS_DIAL},
                                         {ELEMENT_TYPE_ICON, 0x1600, {0, 0}, {0, 0}, IMAGE_LUMINOUS_DIAL}});
  testing_support::expect_icon_record(g.record<ELEMENT_ICON>(1), GEAR_LEVER);
  testing_support::expect_bitmap_extents(g.module, {{0x1500, 46, 151}, {0x1600, 46, 151}, {0x1601, 46, 151}});
}

// Image 0 carries the knob at the top of the slot, image 1 at the bottom;
// the slot alone has neither.
TEST(BrisaGearHandle, KnobAtTheTopUpAndAtTheBottomDown) {
  LoadedGauge g("brisa_gear_handle");
  const host::Bitmap &up = *g.module.bitmap(0x1600), &down = *g.module.bitmap(0x1601), &slot = *g.module.bitmap(0x1500);
  constexpr int X = 14, TOP = 28, BOTTOM = 122;  // on the knob's tyre, off the shaft
  EXPECT_GT(testing_support::pixel(up, X, TOP).luminance(), 150);
  EXPECT_EQ(up.at(X, BOTTOM), 0u);
  EXPECT_GT(testing_support::pixel(down, X, BOTTOM).luminance(), 150);
  EXPECT_EQ(down.at(X, TOP), 0u);
  EXPECT_LT(testing_support::pixel(slot, X, TOP).luminance(), 100);
  EXPECT_LT(testing_support::pixel(slot, X, BOTTOM).luminance(), 100);
}

// The lever shows the token, and only the token: clicks change nothing.
TEST(BrisaGearHandle, LeverFollowsTheGearLeverToken) {
  struct Case {
    double lever;
    int image;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {1, 1}};
  LoadedGauge g("brisa_gear_handle");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lever);
    g.cycle_with({{GEAR_LEVER, c.lever}});
    EXPECT_EQ(g.element(1).image, c.image);
    EXPECT_EQ(g.element(1).resource_drawn, 0x1600u + c.image);
    EXPECT_EQ(g.element(1).element->image_flags, 0x4087u);
    g.instance.click(20, 20);
    g.instance.click(20, 120);
    g.instance.cycle();
    EXPECT_EQ(g.element(1).image, c.image);
  }
}

TEST(BrisaGearHandle, MouseAreaListAsStored) {
  LoadedGauge g("brisa_gear_handle");
  testing_support::expect_mouse_list(g.module, "Gear Lever",
                                     {{{2, 1, 43, 72}, CURSOR_DOWNARROW, MOUSE_CLICK},
                                      {{1, 79, 43, 71}, CURSOR_UPARROW, MOUSE_CLICK}});
}

TEST(BrisaGearHandle, UpperHalfSendsDownLowerHalfUp) {
  testing_support::expect_clicks("brisa_gear_handle",
                                 {{2, 1, KEY_GEAR_DOWN},  {44, 72, KEY_GEAR_DOWN}, {23, 36, KEY_GEAR_DOWN},
                                  {1, 40, 0},             {45, 40, 0},             {23, 0, 0},
                                  {23, 73, 0},            {23, 75, 0},             {1, 78, 0},
                                  {44, 78, 0},            {1, 79, KEY_GEAR_UP},    {43, 149, KEY_GEAR_UP},
                                  {23, 114, KEY_GEAR_UP}, {0, 100, 0},             {44, 100, 0},
                                  {23, 150, 0}});
}

// Each half sends its command whatever the lever shows, also the position
// the lever is already in, and once per click.
TEST(BrisaGearHandle, EachHalfSendsItsCommandWhateverTheLeverShows) {
  for (double lever : {0.0, 1.0}) {
    SCOPED_TRACE(lever);
    LoadedGauge g("brisa_gear_handle");
    g.cycle_with({{GEAR_LEVER, lever}});
    g.instance.click(23, 36);
    g.instance.click(23, 36);
    g.instance.click(23, 114);
    g.instance.hold(23, 114, 4);
    const auto events = g.events();
    ASSERT_EQ(events.size(), 4u) << "no repeats while held";
    const ID expected[] = {KEY_GEAR_DOWN, KEY_GEAR_DOWN, KEY_GEAR_UP, KEY_GEAR_UP};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(events[i].event, expected[i]);
      EXPECT_EQ(events[i].value, 0u);
    }
  }
}

TEST(BrisaGearHandle, DrawsAsRecordedWithTheLeverDown) {
  testing_support::expect_drawing_matches_golden("brisa_gear_handle", {{GEAR_LEVER, 1}},
                                                 "brisa_gear_handle_down.png", {.width = 92, .height = 302});
}
