// The throttle and flaps quadrant: its records, the two sliders on their
// marks, and the drag over the throttle slot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "gauge_test_support.h"

using testing_support::LoadedGauge;

namespace {

constexpr ID THROTTLE = 128;
constexpr ID FLAPS = 328;
constexpr ID KEY_THROTTLE_SET = 65820;

const ELEMENT_SLIDER& slider(const LoadedGauge& g, std::size_t i) { return g.record<ELEMENT_SLIDER>(i); }

// What a drag at a gauge pixel sends: the value as the simulator reads it, or nothing.
std::optional<SINT32> drag_at(int x, int y) {
  LoadedGauge g("brisa_power_lever");
  g.instance.drag(x, y);
  const auto events = g.events();
  if (events.empty()) return std::nullopt;
  EXPECT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, KEY_THROTTLE_SET);
  return static_cast<SINT32>(events[0].value);
}

}  // namespace

TEST(BrisaPowerLever, ElementChainAsDeclared) {
  LoadedGauge g("brisa_power_lever");
  EXPECT_STREQ(g.module.header().gauge_name, "brisa_power_lever");
  testing_support::expect_element_chain(g.module,
                                        {{ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, IMAGE_LUMINOUS_DIAL},
                                         {ELEMENT_TYPE_SLIDER, 0x1100, {41, 170}, {0, 0}, IMAGE_LUMINOUS_DIAL},
                                         {ELEMENT_TYPE_SLIDER, 0x1200, {124, 164}, {0, 0}, IMAGE_LUMINOUS_DIAL}});
  struct Slider {
    ID token;
    double scale;
  };
  const Slider expected[] = {{THROTTLE, -0.00946044921875}, {FLAPS, 0.00457763671875}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const ELEMENT_SLIDER& s = slider(g, i + 1);
    testing_support::expect_slider_record(s, {0, 0}, {expected[i].token, expected[i].scale});
    EXPECT_NE(s.x.update_cb, nullptr);
    EXPECT_NE(s.y.update_cb, nullptr);
  }
  testing_support::expect_bitmap_extents(g.module, {{0x100, 205, 336}, {0x1100, 73, 129}, {0x1200, 42, 30}});

  // Nothing of the quadrant above row 100: room for the advanced grip.
  const host::Bitmap& background = *g.module.bitmap(0x100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 205; ++x) ASSERT_EQ(background.at(x, y), 0u) << x << "," << y;
  EXPECT_NE(background.at(102, 101), 0u);
}

TEST(BrisaPowerLever, GripAndFlapsPointerFollowTheirTokens) {
  struct Case {
    double throttle, flaps;
    double grip_shift, pointer_shift;  // rows downward
  };
  const Case cases[] = {
      {0, 0, 0, 0},
      {8192, 8192, -77.5, 37.5},
      {16384, 16384, -155, 75},
      {-1000, 4096, 1000 * 155.0 / 16384, 18.75},
      {-4096, -1000, 38.75, -1000 * 75.0 / 16384},
  };
  LoadedGauge g("brisa_power_lever");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "throttle " << c.throttle << ", flaps " << c.flaps);
    g.cycle_with({{THROTTLE, c.throttle}, {FLAPS, c.flaps}});
    EXPECT_EQ(g.element(1).shift.dy, c.grip_shift);
    EXPECT_EQ(g.element(2).shift.dy, c.pointer_shift);
    EXPECT_EQ(g.element(1).shift.dx, 0.0);
    EXPECT_EQ(g.element(2).shift.dx, 0.0);
    EXPECT_EQ(g.element(1).element->image_flags, 0x4087u);
    EXPECT_EQ(g.element(2).element->image_flags, 0x4087u);
  }
}

// The middle of the pointer lies on each of the marks 0, 20 and 40.
TEST(BrisaPowerLever, FlapsMarksWhereThePointerPoints) {
  LoadedGauge g("brisa_power_lever");
  const host::Bitmap& background = *g.module.bitmap(0x100);
  for (double flaps : {0.0, 8192.0, 16384.0}) {
    SCOPED_TRACE(flaps);
    g.cycle_with({{FLAPS, flaps}});
    const double middle = 164 + 15 + g.element(2).shift.dy;
    const int row = static_cast<int>(middle);
    // Just right of the pointer's tip: the mark, and dark case either side of it.
    EXPECT_GT(testing_support::pixel(background, 169, row).luminance(), 180);
    EXPECT_LT(testing_support::pixel(background, 169, row - 6).luminance(), 90);
    EXPECT_LT(testing_support::pixel(background, 169, row + 6).luminance(), 90);
  }
}

TEST(BrisaPowerLever, MouseAreaListAsStored) {
  LoadedGauge g("brisa_power_lever");
  testing_support::expect_mouse_list(g.module, "Throttle/Flaps quadrant",
                                     {{{44, 66, 74, 253}, CURSOR_HAND, MOUSE_LEFTDRAG}});
}

// Rows count down from the area's top edge at gauge row 66.
TEST(BrisaPowerLever, DragSendsTheThrottleForThePointerRow) {
  struct Case {
    int x, y;
    std::optional<SINT32> sent;
  };
  const Case cases[] = {
      {60, 66, 10000},  {60, 166, 0},     {60, 318, -15200}, {60, 103, 6300},  {44, 200, -3400},
      {117, 67, 9900},  {43, 200, {}},    {118, 200, {}},    {60, 65, {}},     {60, 319, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "drag at " << c.x << "," << c.y);
    EXPECT_EQ(drag_at(c.x, c.y), c.sent);
  }
  LoadedGauge g("brisa_power_lever");
  g.instance.click(60, 166);
  g.instance.hold(60, 166, 3);
  EXPECT_TRUE(g.events().empty()) << "the area takes drags only";
}

// Over the whole area the grip would stand, once the simulator has the
// value, within ten rows of the pointer: the value is read from the area's
// top edge, not the gauge's.
TEST(BrisaPowerLever, DraggedGripStaysNearThePointer) {
  LoadedGauge g("brisa_power_lever");
  for (int y = 66; y <= 318; ++y) {
    g.instance.drag(80, y);
    ASSERT_EQ(g.events().size(), static_cast<std::size_t>(y - 65));
    const SINT32 sent = static_cast<SINT32>(g.events().back().value);
    EXPECT_EQ(sent % 100, 0);
    const double grip_top = 170 - 155.0 / 16384 * sent;
    EXPECT_LE(std::abs(grip_top - y), 10) << "pointer on row " << y << ", grip top at " << grip_top;
  }
}

// A row far outside any area the panel can report saturates instead of
// overflowing the 32-bit value.
TEST(BrisaPowerLever, RowsBeyondTheAreaSaturate) {
  constexpr SINT32 MAX = std::numeric_limits<SINT32>::max(), MIN = std::numeric_limits<SINT32>::min();
  struct Case {
    SINT32 row, sent;
  };
  const Case cases[] = {{-21474736, 2147483600}, {-21474737, MAX}, {MIN, MAX},
                        {21474936, -2147483600}, {21474937, MIN}, {MAX, MIN}};
  LoadedGauge g("brisa_power_lever");
  MOUSE_FUNCTION drag = g.module.mouse_rects()[2]->mouse_function;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    PIXPOINT pointer{10, c.row};
    EXPECT_EQ(drag(&pointer, MOUSE_LEFTDRAG), 0);
    ASSERT_FALSE(g.events().empty());
    EXPECT_EQ(static_cast<SINT32>(g.events().back().value), c.sent);
  }
}

TEST(BrisaPowerLever, DrawsAsRecordedAtHalfThrottleAndFlaps20) {
  testing_support::expect_drawing_matches_golden("brisa_power_lever", {{THROTTLE, 8192}, {FLAPS, 8192}},
                                                 "brisa_power_lever_half_throttle_flaps_20.png");
}
