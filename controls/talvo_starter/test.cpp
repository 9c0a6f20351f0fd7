/*
 * Checks the two halves of the starter button separately: clicks and holds inside its box send the
 * starter command, while the picture follows the starter token. The halves meet only in the
 * simulator, so a press by itself must not change the picture. The last two tests pin down the
 * mouse list, first as the module holds it and then as the probe prints it.
 */
#include <gtest/gtest.h>

#include "gauge_test_support.h"

using testing_support::LoadedGauge;

namespace {
constexpr ID STARTER = 563;
constexpr ID KEY_TOGGLE_STARTER = 66300;
}  // namespace

TEST(TalvoStarter, TheButtonSendsTheStarterCommandInsideItsBox) {
  // The box starts at 3, 1 and is 75 by 76, so it covers x from 3 to 77 and y from 1 to 76: 77, 76
  // is the last pixel that sends, and 78, 76 is already outside. A 0 stands for no event.
  testing_support::expect_clicks("talvo_starter", {{3, 1, KEY_TOGGLE_STARTER},
                                                   {77, 76, KEY_TOGGLE_STARTER},
                                                   {40, 40, KEY_TOGGLE_STARTER},
                                                   {2, 40, 0},
                                                   {79, 40, 0},
                                                   {40, 0, 0},
                                                   {40, 77, 0},
                                                   {78, 76, 0}});
}

TEST(TalvoStarter, HoldingRepeatsOncePerRepeatAfterThePress) {
  testing_support::expect_hold_repeats("talvo_starter", 40, 40, KEY_TOGGLE_STARTER);
}

TEST(TalvoStarter, TheIconFollowsTheStarterToken) {
  LoadedGauge g("talvo_starter");
  struct Case {
    double starter;
    int image;
    ID drawn;
  };
  // The rows run on one gauge, so the third proves that the button comes out again after having
  // been engaged.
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

TEST(TalvoStarter, MouseAreaListAsStored) {
  LoadedGauge g("talvo_starter");
  testing_support::expect_mouse_list(g.module, "Engine starter", {{{3, 1, 75, 76}, CURSOR_HAND, MOUSE_CLICK_REPEAT}});
}

// The whole list as the module stores it, as the probe shows it to a designer.
TEST(TalvoStarter, ProbeShowsTheMouseListAsStored) {
  // Help id and event are 0 in every entry; the button's command goes out through its callback,
  // which is why even the area has no event number.
  auto entry = [](const char* type, nlohmann::json box, int cursor, FLAGS32 flags, bool callback, nlohmann::json tooltip,
                  bool tooltip_args) {
    return nlohmann::json{{"type", type},     {"box", box},           {"cursor", cursor},     {"help_id", 0},
                          {"flags", flags},   {"event", 0},           {"callback", callback}, {"tooltip", tooltip},
                          {"tooltip_args", tooltip_args}};
  };
  const nlohmann::json none = {0, 0, 0, 0};
  // Entries are expected in the order of the gauge's mouse_areas, with both end markers included.
  testing_support::expect_includes(
      testing_support::probe("talvo_starter", {"--no-cycle"}),
      {{"mouse_list",
        {entry("parent", none, CURSOR_NONE, 0, false, nullptr, false),
         entry("tooltip", none, CURSOR_NONE, 0, false, "Engine starter", true),
         entry("area", {3, 1, 75, 76}, CURSOR_HAND, MOUSE_CLICK_REPEAT, true, nullptr, false),
         entry("end_of_parent", none, CURSOR_NONE, 0, false, nullptr, false),
         entry("end_of_list", none, CURSOR_NONE, 0, false, nullptr, false)}}});
}
