#include <gtest/gtest.h>

#include "gauge_test_support.h"

using testing_support::LoadedGauge;

namespace {
constexpr ID STARTER = 563;
constexpr ID KEY_TOGGLE_STARTER = 66300;
}  // namespace

TEST(Starter, TheButtonSendsTheStarterCommandInsideItsBox) {
  struct Case {
    int x, y;
    std::size_t events;
  };
  for (const Case& c : {Case{3, 1, 1}, {77, 76, 1}, {40, 40, 1}, {2, 40, 0}, {79, 40, 0}, {40, 0, 0}, {40, 77, 0},
                        {78, 76, 0}}) {
    LoadedGauge g("talvo_starter");
    g.instance.click(c.x, c.y);
    ASSERT_EQ(g.events().size(), c.events) << c.x << "," << c.y;
    for (const auto& e : g.events()) {
      EXPECT_EQ(e.event, KEY_TOGGLE_STARTER);
      EXPECT_EQ(e.value, 0u);
    }
  }
}

TEST(Starter, HoldingRepeatsOncePerRepeatAfterThePress) {
  for (int repeats : {0, 1, 5, 40}) {
    LoadedGauge g("talvo_starter");
    g.instance.hold(40, 40, repeats);
    EXPECT_EQ(g.events().size(), static_cast<std::size_t>(repeats + 1));
  }
}

TEST(Starter, TheIconFollowsTheStarterToken) {
  LoadedGauge g("talvo_starter");
  struct Case {
    double starter;
    int image;
    ID drawn;
  };
  for (const Case& c : {Case{0, 0, 0x1300}, {1, 1, 0x1301}, {0, 0, 0x1300}, {std::nan(""), 0, 0x1300}}) {
    g.cycle_with({{STARTER, c.starter}});
    EXPECT_EQ(g.element(1).image, c.image);
    EXPECT_EQ(g.element(1).resource_drawn, c.drawn);
    EXPECT_EQ(g.element(1).element->image_flags, 0x87u);
  }
  // Held, but the simulator has not answered yet: still out.
  g.instance.hold(40, 40, 3);
  g.cycle_with({{STARTER, 0}});
  EXPECT_EQ(g.element(1).image, 0);
}

TEST(Starter, MouseAreaListAsStored) {
  LoadedGauge g("talvo_starter");
  testing_support::expect_mouse_list(g.module, "Engine starter", {{{3, 1, 75, 76}, CURSOR_HAND, MOUSE_CLICK_REPEAT}});
}
