/*
 * Feeds spoiler positions to the loaded gauge and follows them through the callback's value, the
 * image picked from it and the pixels in the window. The gauge decides nothing itself, so the
 * passed value and the chosen image are checked separately. A cycle must run before either is read
 * or a rendering made. Sizes and bitmap numbers repeat layout.h and have to change with it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gauge_test_support.h"
#include "render.h"

using testing_support::LoadedGauge;

namespace {

constexpr ID SPOILERS_POSITION = 326;
constexpr std::size_t INDICATOR = 1;

const ELEMENT_ICON& icon_record(const LoadedGauge& g) { return g.record<ELEMENT_ICON>(INDICATOR); }

}  // namespace

TEST(OstraleSpoilerPosition, ElementChainAsDeclared) {
  LoadedGauge g("ostrale_spoiler_position");
  testing_support::expect_element_chain(
      g.module, {{ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, IMAGE_DIAL},
                 {ELEMENT_TYPE_ICON, 0x1100, {0, 0}, {0, 0}, IMAGE_DIAL}});
  testing_support::expect_icon_record(icon_record(g), SPOILERS_POSITION);
  testing_support::expect_bitmap_extents(g.module, {{0x100, 44, 37}, {0x1100, 44, 37}, {0x1101, 44, 37}});
  g.cycle_with({});
  EXPECT_EQ(g.element(0).element->image_flags, 0x83u);
  EXPECT_EQ(g.element(INDICATOR).element->image_flags, 0x87u);
}

// The spoilers position reaches the panel unchanged, whatever it is; the
// panel's icon rule (truncated, held to the two images, not-a-number as 0)
// turns it into stripes or EXT.
TEST(OstraleSpoilerPosition, StripesOrExtFromTheSpoilersPosition) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double position;
    bool extended;
  };
  // 0.999 truncates to 0 and keeps the stripes, 1 is the lowest value here to show EXT, 2 and
  // infinity are held down to image 1, and -1 and below are held up to 0.
  const Case cases[] = {
      {0, false},     {0.5, false},   {0.999, false}, {1, true},       {2, true},
      {16300, true},  {16383, true},  {inf, true},    {-0.5, false},   {-1, false},
      {-16383, false}, {-inf, false}, {std::nan(""), false},
  };
  LoadedGauge g("ostrale_spoiler_position");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    g.cycle_with({{SPOILERS_POSITION, c.position}});
    const double passed = g.element(INDICATOR).values[0];
    // Not-a-number does not equal itself, so that case needs isnan on both sides; the infinities
    // compare equal as they are.
    EXPECT_TRUE(passed == c.position || (std::isnan(passed) && std::isnan(c.position))) << passed;
    EXPECT_EQ(g.element(INDICATOR).image, c.extended ? 1 : 0);
    EXPECT_EQ(g.element(INDICATOR).resource_drawn, c.extended ? 0x1101u : 0x1100u);
  }
}

TEST(OstraleSpoilerPosition, TooltipAndNothingToClick) {
  testing_support::expect_clicks("ostrale_spoiler_position", {{22, 18, 0}, {0, 0, 0}, {43, 36, 0}});
  LoadedGauge g("ostrale_spoiler_position");
  testing_support::expect_mouse_list(g.module, "Spoilers Indicator", {});
}

// In the middle of the window: orange where EXT shows; with the stripes, both
// near black and near white across one row, and no orange.
TEST(OstraleSpoilerPosition, TheWindowShowsStripesOrTheOrangePlate) {
  LoadedGauge g("ostrale_spoiler_position");
  host::Renderer renderer(g.module);
  // The plate's 250, 115, 10 passes. A grey cannot, as red above 200 would put green above 160 as
  // well.
  auto orange = [](const host::Rgba& p) { return p.r > 200 && p.g > 70 && p.g < 160 && p.b < 60; };
  for (double position : {0.0, 1.0}) {
    SCOPED_TRACE(position);
    g.cycle_with({{SPOILERS_POSITION, position}});
    const host::Image image = renderer.render(g.instance, {});
    int darkest = 255, lightest = 0, orange_pixels = 0;
    // Columns 8 to 35 are 28 pixels, more than three stripe pitches of 8, so dark and light both
    // occur. Row 10 lies above the EXT lettering, which is centred at 18.5, so all 28 must be
    // orange when the plate shows.
    for (int x = 8; x < 36; ++x) {
      const host::Rgba p = image.pixel(x, 10);
      darkest = std::min<int>(darkest, p.g);
      lightest = std::max<int>(lightest, p.g);
      orange_pixels += orange(p);
    }
    if (position == 0) {
      EXPECT_LT(darkest, 50);
      EXPECT_GT(lightest, 200);
      EXPECT_EQ(orange_pixels, 0);
    } else {
      EXPECT_EQ(orange_pixels, 28);
    }
  }
}

TEST(OstraleSpoilerPosition, GoldenExtended) {
  testing_support::expect_drawing_matches_golden("ostrale_spoiler_position", {{SPOILERS_POSITION, 16383}},
                                                 "ostrale_spoiler_position_extended.png");
}
