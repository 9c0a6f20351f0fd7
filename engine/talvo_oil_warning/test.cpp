#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gauge_test_support.h"

using testing_support::LoadedGauge;

namespace {

constexpr ID ENGINE_RPM_PERCENT = 627;
constexpr std::size_t LAMP = 1;
constexpr ID UNLIT = 0x1400, LIT = 0x1401;

}  // namespace

TEST(TalvoOilWarning, ElementChainAsDeclared) {
  LoadedGauge g("talvo_oil_warning");
  testing_support::expect_element_chain(g.module, {{ELEMENT_TYPE_STATIC_IMAGE, 0x1200, {0, 0}, {0, 0}, IMAGE_DIAL},
                                                  {ELEMENT_TYPE_ICON, UNLIT, {0, 0}, {0, 0}, IMAGE_DIAL}});
  // The lamp reads the module's binding, not a token of its own.
  testing_support::expect_icon_record(g.record<ELEMENT_ICON>(LAMP), 0);
  testing_support::expect_mouse_list(g.module, "Oil Low Pressure", {});
}

// Lit at or below 10 percent; one ordered comparison, so a speed that is not
// a number lights it too.
TEST(TalvoOilWarning, LitWhileTheEngineTurnsSlowly) {
  struct Case {
    double percent;
    bool lit;
  };
  const Case cases[] = {
      {0, true},     {10, true},   {9.999, true},      {-5, true},      {std::nan(""), true}, {-HUGE_VAL, true},
      {10.01, false}, {95, false}, {std::nextafter(10.0, 11.0), false}, {HUGE_VAL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    LoadedGauge g("talvo_oil_warning");
    g.cycle_with({{ENGINE_RPM_PERCENT, c.percent}});
    EXPECT_EQ(g.element(LAMP).values[0], c.lit ? 1.0 : 0.0);
    EXPECT_EQ(g.element(LAMP).image, c.lit ? 1 : 0);
    EXPECT_EQ(g.element(LAMP).resource_drawn, c.lit ? LIT : UNLIT);
    EXPECT_EQ(g.element(LAMP).element->image_flags, 0x87u);
  }
}

// The lamp sees the engine speed of the latest pre-update: 0, and so lit,
// before the first one, and shared by every instance of the gauge.
TEST(TalvoOilWarning, FollowsTheModulesRefreshOfTheEngineSpeed) {
  LoadedGauge g("talvo_oil_warning");
  g.panel.set_token(ENGINE_RPM_PERCENT, 95);
  g.instance.update_pass();
  EXPECT_EQ(g.element(LAMP).image, 1);
  g.instance.cycle();
  EXPECT_EQ(g.element(LAMP).image, 0);

  host::GaugeInstance second(g.module);
  g.panel.set_token(ENGINE_RPM_PERCENT, 4);
  second.update_pass();
  EXPECT_EQ(second.elements().at(LAMP).image, 0);  // not refreshed yet
  g.instance.cycle();
  second.update_pass();
  EXPECT_EQ(second.elements().at(LAMP).image, 1);

  // Engine stopped: it stays lit pass after pass.
  g.panel.set_token(ENGINE_RPM_PERCENT, 0);
  for (int pass = 0; pass < 3; ++pass) {
    g.instance.cycle();
    EXPECT_EQ(g.element(LAMP).image, 1);
  }
}

// The background and the unlit image are one picture; lit, the lens glows
// red in the same bezel; the corners are transparent.
TEST(TalvoOilWarning, LampImages) {
  LoadedGauge g("talvo_oil_warning");
  const host::Bitmap* background = g.module.bitmap(0x1200);
  const host::Bitmap* unlit = g.module.bitmap(UNLIT);
  const host::Bitmap* lit = g.module.bitmap(LIT);
  ASSERT_TRUE(background && unlit && lit);
  testing_support::expect_bitmap_extents(g.module, {{0x1200, 27, 30}, {UNLIT, 27, 30}, {LIT, 27, 30}});
  for (const host::Bitmap* b : {background, unlit, lit}) {
    EXPECT_EQ(b->at(0, 0), 0u);
    EXPECT_EQ(b->at(26, 29), 0u);
  }
  int differing_from_background = 0, differing_in_bezel = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 27; ++x) {
      if (unlit->at(x, y) != background->at(x, y)) ++differing_from_background;
      const double r = std::hypot(x + 0.5 - 13.5, y + 0.5 - 15);
      const auto a = testing_support::pixel(*lit, x, y), b = testing_support::pixel(*unlit, x, y);
      // Each image has a palette of its own: alike within its rounding.
      if (r > 11 && std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 12) ++differing_in_bezel;
    }
  EXPECT_EQ(differing_from_background, 0);
  EXPECT_EQ(differing_in_bezel, 0);
  const auto dark = testing_support::pixel(*unlit, 13, 15), bright = testing_support::pixel(*lit, 13, 15);
  EXPECT_GT(bright.r, 200);
  EXPECT_GT(bright.r, 2 * bright.g);
  EXPECT_LT(dark.r, 120);
}

TEST(TalvoOilWarning, GoldenLit) {
  testing_support::expect_drawing_matches_golden("talvo_oil_warning", {{ENGINE_RPM_PERCENT, 0}},
                                                 "talvo_oil_warning_lit.png", {.width = 81, .height = 90});
}
