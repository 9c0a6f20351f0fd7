/*
 * Loads the gauge through a test harness, feeds it gear positions and checks its records, the
 * values its lamp callbacks return, the bitmaps chosen and the pixels drawn. A cycle with the
 * wanted position has to run before values, image flags or a rendering are read, since they show
 * the state the last cycle left. Expected numbers are written out here and not taken from
 * layout.h, so a moved lamp or changed threshold must be altered in both places.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gauge_test_support.h"
#include "render.h"

using testing_support::LoadedGauge;

namespace {

constexpr ID GEAR_POSITION = 333;
// Places in the element chain, counted from the background at 0; they follow the order in which
// the records link to one another through next.
constexpr std::size_t GREENS = 1, RED = 2;

const ELEMENT_ICON& icon_record(const LoadedGauge& g, std::size_t index) { return g.record<ELEMENT_ICON>(index); }

}  // namespace

TEST(DunmoreWheelLights, ElementChainAsDeclared) {
  LoadedGauge g("dunmore_wheel_lights");
  testing_support::expect_element_chain(g.module, {{ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, IMAGE_DIAL},
                                                  {ELEMENT_TYPE_ICON, 0x1100, {0, 0}, {0, 0}, IMAGE_DIAL},
                                                  {ELEMENT_TYPE_ICON, 0x1300, {117, 240}, {0, 0}, IMAGE_DIAL}});
  testing_support::expect_bitmap_extents(
      g.module, {{0x100, 320, 339}, {0x1100, 320, 339}, {0x1101, 320, 339}, {0x1300, 80, 80}, {0x1301, 80, 80}});
  for (std::size_t icon : {GREENS, RED}) testing_support::expect_icon_record(icon_record(g, icon), GEAR_POSITION);
  g.cycle_with({});
  // 0x87 is 0x83 with the bit 0x04 added: after a cycle both icons carry it and the background
  // does not.
  EXPECT_EQ(g.element(0).element->image_flags, 0x83u);
  EXPECT_EQ(g.element(GREENS).element->image_flags, 0x87u);
  EXPECT_EQ(g.element(RED).element->image_flags, 0x87u);
}

// Greens above 16380 only; red strictly between 0 and 16380. Image 0 of the
// red lamp is the lit one, image 1 the blank.
TEST(DunmoreWheelLights, LampsFromTheGearPosition) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double position;
    bool greens_lit, red_lit;
  };
  // Values crowd round the two strict limits. At 16380 neither 16380 > 16380 nor 16380 < 16380
  // holds, so all lamps are dark, and not-a-number fails both tests in the same way.
  const Case cases[] = {
      {-inf, false, false},    {-1, false, false},     {0, false, false},
      {1e-9, false, true},     {1, false, true},       {8000, false, true},
      {16379.9, false, true},  {16380, false, false},  {16380.5, true, false},
      {16383, true, false},    {inf, true, false},     {std::nan(""), false, false},
  };
  LoadedGauge g("dunmore_wheel_lights");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    g.cycle_with({{GEAR_POSITION, c.position}});
    EXPECT_EQ(g.element(GREENS).values[0], c.greens_lit ? 1 : 0);
    EXPECT_EQ(g.element(GREENS).resource_drawn, c.greens_lit ? 0x1101u : 0x1100u);
    EXPECT_EQ(g.element(RED).values[0], c.red_lit ? 0 : 1);
    EXPECT_EQ(g.element(RED).resource_drawn, c.red_lit ? 0x1300u : 0x1301u);
  }
}

TEST(DunmoreWheelLights, NoTooltipAndNothingToClick) {
  testing_support::expect_clicks("dunmore_wheel_lights", {{157, 64, 0}, {157, 280, 0}, {0, 0, 0}});
  LoadedGauge g("dunmore_wheel_lights");
  testing_support::expect_mouse_list(g.module, nullptr, {});
}

// What the pilot sees on each lens, a little below its highlight: bright
// green or red where lit, dark where not.
TEST(DunmoreWheelLights, LitLensesShowBright) {
  struct Lens {
    int x, y;
    bool green;
  };
  const Lens lenses[] = {{157, 64, true}, {70, 160, true}, {244, 160, true}, {157, 280, false}};
  struct Case {
    double position;
    bool greens_lit, red_lit;
  };
  LoadedGauge g("dunmore_wheel_lights");
  host::Renderer renderer(g.module);
  for (const Case& c : {Case{0, false, false}, {8000, false, true}, {16383, true, false}}) {
    SCOPED_TRACE(c.position);
    g.cycle_with({{GEAR_POSITION, c.position}});
    const host::Image image = renderer.render(g.instance, {});
    for (const Lens& lens : lenses) {
      SCOPED_TRACE(::testing::Message() << "lens at " << lens.x << "," << lens.y);
      const host::Rgba p = image.pixel(lens.x, lens.y + 12);
      const int hue = lens.green ? p.g : p.r;
      const int others = lens.green ? std::max(p.r, p.b) : std::max(p.g, p.b);
      // Asked of dark lenses too: an unlit lamp must still show its own colour at more than twice
      // the strongest other channel.
      EXPECT_GT(hue, 2 * others);
      // The gap from 110 to 160 belongs to neither state, so a half-bright lens fails whichever
      // way it is expected.
      if (lens.green ? c.greens_lit : c.red_lit) {
        EXPECT_GT(hue, 160);
      } else {
        EXPECT_LT(hue, 110);
      }
    }
  }
}

TEST(DunmoreWheelLights, GoldenGearDown) {
  testing_support::expect_drawing_matches_golden("dunmore_wheel_lights", {{GEAR_POSITION, 16383}},
                                                 "dunmore_wheel_lights_gear_down.png");
}
