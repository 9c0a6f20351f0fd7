// The gyro compass: the card against the heading, the bug pointer against
// its own selected heading and the module's heading, the knob, the records
// and the artwork.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "gauge_test_support.h"
#include "placement.h"
#include "render.h"

using testing_support::LoadedGauge;

namespace {

constexpr ID HEADING = 81, SELECTED_HEADING = 107;
constexpr ID KEY_UP = 65879, KEY_DOWN = 65880;
constexpr std::size_t CARD = 1, POINTER = 2;
constexpr PIXPOINT PIVOT{150, 152};
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct Mark {
  double relative;
  PIXPOINT pixel;
};
const Mark bug_scale[] = {{0, {149, 36}}, {90, {261, 151}}, {180, {149, 264}}, {270, {36, 151}}, {359, {147, 34}}};

double towards(PIXPOINT p) { return host::screen_direction(PIVOT, p); }

const ELEMENT_NEEDLE& pointer_of(const LoadedGauge& g) { return g.record<ELEMENT_NEEDLE>(POINTER); }

}  // namespace

TEST(BrisaGyroCompass, CardAndBugPointerFollowHeadingAndBug) {
  struct Case {
    double heading, bug, relative;
  };
  const Case cases[] = {
      {90, 90, 0},        // 360 reduced to 0: over the top index
      {90, 180, 90},      // points right
      {350, 10, 20},
      {0.5, 0, -0.5},     // just short of the first table point
      {1, 0, 359},        // exactly 359 stays
      {0, 359.5, 359.5},  // past the last table point
      {0, 0, 0},
      {270, 0, 90},
      {180, 90, 270},
      {359, 358, 359},
  };
  LoadedGauge g("brisa_gyro_compass");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading << " bug " << c.bug);
    g.cycle_with({{HEADING, c.heading}, {SELECTED_HEADING, c.bug}});
    EXPECT_EQ(g.element(CARD).values[2], c.heading);
    EXPECT_EQ(g.element(CARD).rotation, c.heading);
    EXPECT_EQ(g.element(CARD).shift.dx, 0);
    EXPECT_EQ(g.element(CARD).shift.dy, 0);
    EXPECT_EQ(g.element(POINTER).values[0], c.relative);
  }
  g.cycle_with({{HEADING, NaN}, {SELECTED_HEADING, 10}});
  EXPECT_TRUE(std::isnan(g.element(POINTER).values[0]));
  EXPECT_TRUE(g.events().empty());
}

TEST(BrisaGyroCompass, BugPointerOnItsTablePoints) {
  LoadedGauge g("brisa_gyro_compass");
  for (const Mark& m : bug_scale) {
    SCOPED_TRACE(m.relative);
    g.cycle_with({{HEADING, 40}, {SELECTED_HEADING, 40 + m.relative}});
    EXPECT_NEAR(g.element(POINTER).angle, towards(m.pixel), 1e-9);
  }
  // Half a degree short of the first point, at the first step's rate.
  g.cycle_with({{HEADING, 0.5}, {SELECTED_HEADING, 0}});
  const double first = towards({149, 36}), step = towards({261, 151}) - first;
  EXPECT_NEAR(g.element(POINTER).angle, first - 0.5 * step / 90, 1e-9);
}

// The heading the pointer is measured from is the module's own, refreshed
// before the update pass; until the first refresh it is 0, while the card
// already turns with its own binding.
TEST(BrisaGyroCompass, BugPointerShowsTheBugItselfBeforeTheFirstRefresh) {
  LoadedGauge g("brisa_gyro_compass");
  g.panel.set_token(HEADING, 90);
  g.panel.set_token(SELECTED_HEADING, 180);
  g.instance.update_pass();
  EXPECT_EQ(g.element(POINTER).values[0], 180);
  EXPECT_EQ(g.element(CARD).rotation, 90);
  g.instance.cycle();
  EXPECT_EQ(g.element(POINTER).values[0], 90);

  // A second instance measures from the heading the first one refreshed.
  host::GaugeInstance second(g.module);
  g.panel.set_token(HEADING, 10);
  g.instance.cycle();
  second.update_pass();
  EXPECT_EQ(second.elements().at(POINTER).values[0], 170);
}

TEST(BrisaGyroCompass, KnobStepsTheBug) {
  testing_support::expect_mouse_list(LoadedGauge("brisa_gyro_compass").module, "Gyro compass",
                                     {
                                         {{260, 248, 41, 58}, CURSOR_UPARROW, MOUSE_CLICK_REPEAT},
                                         {{216, 246, 39, 60}, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT},
                                     });
  testing_support::expect_clicks("brisa_gyro_compass", {
      {280, 276, KEY_UP},   {260, 248, KEY_UP},   {300, 305, KEY_UP},   {259, 276, 0}, {280, 247, 0}, {301, 276, 0},
      {235, 276, KEY_DOWN}, {216, 246, KEY_DOWN}, {254, 305, KEY_DOWN}, {215, 276, 0}, {255, 276, 0}, {235, 245, 0},
      {151, 153, 0},        {151, 30, 0},
  });
  testing_support::expect_hold_repeats("brisa_gyro_compass", 280, 276, KEY_UP);
  testing_support::expect_hold_repeats("brisa_gyro_compass", 235, 276, KEY_DOWN);
}

TEST(BrisaGyroCompass, Records) {
  LoadedGauge g("brisa_gyro_compass");
  g.instance.cycle();
  EXPECT_STREQ(g.module.header().gauge_name, "brisa_gyro_compass");
  testing_support::expect_element_chain(g.module, {
      {ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, 0x4083},
      {ELEMENT_TYPE_SPRITE, 0x1400, {0, 0}, {150, 150}, 0x4087},
      {ELEMENT_TYPE_NEEDLE, 0x1200, {150, 152}, {92, 13}, 0x87},
  });
  testing_support::expect_sprite_record(g.record<ELEMENT_SPRITE>(CARD), {0, 0}, {0, 0}, {HEADING, 1});

  const ELEMENT_NEEDLE& pointer = pointer_of(g);
  EXPECT_EQ(pointer.source_var.id, SELECTED_HEADING);
  EXPECT_EQ(pointer.max_degrees_per_tick, 0);
  std::vector<testing_support::TableEntry> table;
  for (const Mark& m : bug_scale) table.push_back({m.pixel.x, m.pixel.y, m.relative});
  testing_support::expect_calibration_table(pointer, table);
}

TEST(BrisaGyroCompass, ArtworkSizesAndWindow) {
  LoadedGauge g("brisa_gyro_compass");
  testing_support::expect_bitmap_extents(g.module,
                                         {{0x100, 302, 306}, {0x1400, 302, 306}, {0x1401, 302, 306}, {0x1200, 215, 23}});

  // The window is the disc of columns and rows 27 to 274, and all of it.
  const host::Bitmap& ring = *g.module.bitmap(0x1401);
  testing_support::expect_pixel_extent(g.module, 0x1401, testing_support::window_pixel, {27, 27, 274, 274});
  int inside_not_window = 0;
  for (int y = 0; y < ring.height; ++y)
    for (int x = 0; x < ring.width; ++x) {
      const double dx = x + 0.5 - 151, dy = y + 0.5 - 151;
      if (dx * dx + dy * dy < 122 * 122 && !testing_support::window_pixel(ring.at(x, y))) ++inside_not_window;
    }
  EXPECT_EQ(inside_not_window, 0);
  EXPECT_EQ(ring.at(0, 0), 0u);
  EXPECT_EQ(ring.at(301, 305), 0u);
  EXPECT_EQ(ring.at(257, 283), 0u) << "the ring must leave the knob to be seen";
}

namespace {

struct DrawnCompass {
  DrawnCompass() : renderer(loaded.module) {}
  host::Image draw(double heading, double bug) {
    loaded.cycle_with({{HEADING, heading}, {SELECTED_HEADING, bug}});
    return renderer.render(loaded.instance, {});
  }
  LoadedGauge loaded{"brisa_gyro_compass"};
  host::Renderer renderer;
};

// Pixels of the card's light grey print, not the amber pointer.
int light_pixels(const host::Image& image, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const host::Rgba p = image.pixel(x, y);
      n += std::min({p.r, p.g, p.b}) > 140 && std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) < 40;
    }
  return n;
}

bool amber(const host::Rgba& p) { return p.r > 150 && p.r > p.g + 40 && p.g > 80 && p.b < 90; }

}  // namespace

// The card turns counterclockwise by the heading: the Gyro Compass label
// printed below the card's centre stands to the right of it at heading 90
// and to the left at 270.
TEST(BrisaGyroCompass, CardTurnsTheHeadingUnderTheIndex) {
  DrawnCompass compass;
  const auto right_side = [](const host::Image& i) { return light_pixels(i, 183, 120, 196, 178); };
  const auto left_side = [](const host::Image& i) { return light_pixels(i, 106, 120, 119, 178); };
  const auto below = [](const host::Image& i) { return light_pixels(i, 118, 185, 184, 198); };
  const host::Image at_0 = compass.draw(0, 90);
  const host::Image at_90 = compass.draw(90, 0);
  const host::Image at_270 = compass.draw(270, 0);
  EXPECT_GT(below(at_0), 40);
  EXPECT_EQ(left_side(at_0) + right_side(at_0), 0);
  EXPECT_GT(right_side(at_90), 40);
  EXPECT_EQ(left_side(at_90), 0);
  EXPECT_GT(left_side(at_270), 40);
  EXPECT_EQ(right_side(at_270), 0);
}

// The pointer's head lies where the panel points it, over the card's mark
// for the bug heading.
TEST(BrisaGyroCompass, PointerHeadOverTheBugHeading) {
  DrawnCompass compass;
  for (double relative : {0.0, 45.0, 90.0, 200.0, 300.0}) {
    SCOPED_TRACE(relative);
    const host::Image image = compass.draw(120, 120 + relative);
    const double degrees = compass.loaded.element(POINTER).angle;
    for (double r : {20.0, 60.0, 100.0, 112.0}) {
      const PIXPOINT at = testing_support::pixel_toward(PIVOT.x + 0.5, PIVOT.y + 0.5, degrees, r);
      const host::Rgba p = image.pixel(at.x, at.y);
      EXPECT_TRUE(amber(p)) << "no pointer " << r << " px out: " << +p.r << "," << +p.g << "," << +p.b;
    }
    // The card's mark for the bug heading is that direction from the card centre.
    EXPECT_NEAR(std::remainder(compass.loaded.element(POINTER).angle - (270 + relative), 360), 0, 0.6);
  }
}

TEST(BrisaGyroCompass, GoldenHeading90Bug180) {
  testing_support::expect_drawing_matches_golden("brisa_gyro_compass", {{HEADING, 90}, {SELECTED_HEADING, 180}},
                                                 "brisa_gyro_compass_heading_090_bug_180.png");
}
