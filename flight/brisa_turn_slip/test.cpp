// The turn and bank indicator: the turn pointer on its descending table and
// its limits, the ball, the OFF flag on the supply, the records and the
// artwork.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gauge_test_support.h"
#include "placement.h"

using testing_support::Colour;
using testing_support::LoadedGauge;
using testing_support::pixel;

namespace {

constexpr ID BANK = 80, BALL_POSITION = 69, SUPPLY_LEVEL = 626, SUPPLY_SWITCH = 364;
constexpr std::size_t POINTER = 1, BALL = 2, FLAG = 3;
constexpr PIXPOINT PIVOT{170, 170}, UPPER_LEFT{117, 87}, UPPER_RIGHT{220, 87};
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

const ELEMENT_NEEDLE& pointer_of(const LoadedGauge& g) { return g.record<ELEMENT_NEEDLE>(POINTER); }

double towards(PIXPOINT p) { return host::screen_direction(PIVOT, p); }

}  // namespace

TEST(BrisaTurnSlip, TurnPointerHeldTo20DegreesEitherSide) {
  struct Case {
    double bank, shown;
  };
  const Case cases[] = {{0, 0},   {15, 15},   {-7.5, -7.5}, {20, 20},   {-20, -20},  {20.000001, 20},
                        {30, 20}, {-45, -20}, {1e9, 20},    {INF, 20},  {-INF, -20}};
  LoadedGauge g("brisa_turn_slip");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bank);
    g.cycle_with({{BANK, c.bank}});
    EXPECT_EQ(g.element(POINTER).values[0], c.shown);
  }
  g.cycle_with({{BANK, NaN}});
  EXPECT_TRUE(std::isnan(g.element(POINTER).values[0]));
  EXPECT_EQ(pointer_of(g).header.image_flags, IMAGE_DIAL | IMAGE_USE_BRIGHT);
}

// Positive bank swings the pointer left: from the upper-left point at 20 to
// the upper-right one at -20, clockwise.
TEST(BrisaTurnSlip, TurnPointerBetweenItsTwoPoints) {
  const double left = towards(UPPER_LEFT), right = towards(UPPER_RIGHT);
  struct Case {
    double bank, fraction_toward_right;
  };
  const Case cases[] = {{0, 0.5}, {15, 0.125}, {20, 0}, {30, 0}, {-20, 1}, {-45, 1}, {-10, 0.75}};
  LoadedGauge g("brisa_turn_slip");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bank);
    g.cycle_with({{BANK, c.bank}});
    EXPECT_NEAR(g.element(POINTER).angle, left + c.fraction_toward_right * (right - left), 1e-9);
  }
  // Wings level stands the pointer up, within a degree of straight up.
  g.cycle_with({{BANK, 0}});
  EXPECT_NEAR(g.element(POINTER).angle, 270, 1);
}

TEST(BrisaTurnSlip, BallSlidesWithoutStops) {
  struct Case {
    double position, right;
  };
  const Case cases[] = {{0, 0}, {127, 47.5}, {-127, -47.5}, {63.5, 23.75}, {254, 95}, {-1000, -374.015748031496}};
  LoadedGauge g("brisa_turn_slip");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    g.cycle_with({{BALL_POSITION, c.position}, {BANK, 10}});
    EXPECT_NEAR(g.element(BALL).shift.dx, c.right, 1e-9);
    EXPECT_EQ(g.element(BALL).shift.dy, 0);
    EXPECT_EQ(g.element(BALL).values[1], 0);
  }
}

TEST(BrisaTurnSlip, OffFlagShowsWithoutSupply) {
  testing_support::expect_off_flag("brisa_turn_slip", FLAG, 0x1400,
                                   {
                                       {"no supply", 0, 0, true},
                                       {"level 1, enough for the climb indicator only", 1, 0, true},
                                       {"level just short of 5", 4.9, 0, true},
                                       {"negative level", -5, 0, true},
                                       {"level of exactly 5", 5, 0, false},
                                       {"full level", 24, 0, false},
                                       {"switch on", 0, 1, false},
                                       {"switch reads -1", 0, -1, false},
                                       {"level not a number", NaN, 0, false},
                                       {"switch not a number", 0, NaN, false},
                                       {"flag back after the supply goes", 4.99, 0, true},
                                   });
}

// The supply is the module's, refreshed before the update pass: the flag
// shows until the first refresh, and a second instance sees what the first
// one's refresh brought in.
TEST(BrisaTurnSlip, OffFlagFollowsTheModulesSupply) {
  LoadedGauge g("brisa_turn_slip");
  g.panel.set_token(SUPPLY_LEVEL, 24);
  g.instance.update_pass();
  EXPECT_TRUE(g.element(FLAG).visible);
  g.instance.cycle();
  EXPECT_FALSE(g.element(FLAG).visible);

  host::GaugeInstance second(g.module);
  g.panel.set_token(SUPPLY_LEVEL, 0);
  g.panel.set_token(SUPPLY_SWITCH, 0);
  g.instance.cycle();
  second.update_pass();
  EXPECT_TRUE(second.elements().at(FLAG).visible);
}

TEST(BrisaTurnSlip, TooltipAndNoClickableArea) {
  testing_support::expect_nothing_to_click("brisa_turn_slip", "Turn & Bank", {170, 170}, {110, 80});
}

TEST(BrisaTurnSlip, Records) {
  LoadedGauge g("brisa_turn_slip");
  g.cycle_with({{SUPPLY_LEVEL, 0}});
  EXPECT_STREQ(g.module.header().gauge_name, "brisa_turn_slip");
  testing_support::expect_element_chain(g.module, {
      {ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, 0x83},
      {ELEMENT_TYPE_NEEDLE, 0x1100, {170, 170}, {14, 16}, 0x87},
      {ELEMENT_TYPE_SLIDER, 0x1300, {160, 223}, {0, 0}, 0x4087},
      {ELEMENT_TYPE_ICON, 0x1400, {80, 65}, {0, 0}, 0x87},
  });

  const ELEMENT_NEEDLE& pointer = pointer_of(g);
  EXPECT_EQ(pointer.source_var.id, BANK);
  EXPECT_EQ(pointer.max_degrees_per_tick, 0);
  testing_support::expect_calibration_table(pointer, {{117, 87, 20}, {220, 87, -20}});

  testing_support::expect_slider_record(g.record<ELEMENT_SLIDER>(BALL), {BALL_POSITION, 0.374015748031496}, {0, 0});

  testing_support::expect_icon_record(g.record<ELEMENT_ICON>(FLAG), 0);

  testing_support::expect_bitmap_extents(
      g.module, {{0x100, 332, 334}, {0x1100, 115, 28}, {0x1300, 28, 36}, {0x1400, 68, 30}, {0x1401, 68, 30}});
  EXPECT_EQ(g.module.bitmap(0x1400)->pixels, g.module.bitmap(0x1401)->pixels);
}

TEST(BrisaTurnSlip, IndexWherePointerStandsAtWingsLevelAndBallInsideItsTube) {
  LoadedGauge g("brisa_turn_slip");
  const ELEMENT_NEEDLE& pointer = pointer_of(g);
  for (double r : {106.0, 115.0, 130.0}) {
    SCOPED_TRACE(r);
    testing_support::expect_marks_toward(g.module, pointer, r, {0}, {}, {.mark_above = 200});
  }
  testing_support::expect_marks_toward(g.module, pointer, 115, {}, {20.0, -20.0, 10.0, -10.0});

  // From the hub out, the pointer is white to its broad tip, 100 px out at the index.
  const host::Bitmap& blade = *g.module.bitmap(0x1100);
  for (int x = 26; x <= 112; ++x) EXPECT_GT(pixel(blade, x, 16).luminance(), 180) << x;

  // Wherever the ball runs up to full scale, the face under it is the tube's
  // bore: light glass, or one of the dark reference lines.
  const host::Bitmap& face = *g.module.bitmap(0x100);
  const host::Bitmap& ball = *g.module.bitmap(0x1300);
  for (int shift : {-48, -30, 0, 30, 48})
    for (int y = 0; y < ball.height; ++y)
      for (int x = 0; x < ball.width; ++x) {
        if (ball.at(x, y) == 0) continue;
        const Colour under = pixel(face, 160 + x + shift, 223 + y);
        const bool glass = under.luminance() > 130, line = under.luminance() < 40;
        EXPECT_TRUE(glass || line) << "ball shifted " << shift << " leaves the bore at " << x << "," << y;
      }
  // The reference lines stand clear either side of the ball at rest.
  int lines = 0;
  for (int x = 150; x < 198; ++x) lines += pixel(face, x, 241).luminance() < 40;
  EXPECT_GE(lines, 4);
  for (int x = 160; x < 188; ++x) EXPECT_GT(pixel(face, x, 241).luminance(), 130) << x;
  const Colour ball_middle = pixel(ball, 14, 18);
  EXPECT_LT(ball_middle.luminance(), 80);
}

TEST(BrisaTurnSlip, GoldenBank15BallRight) {
  testing_support::expect_drawing_matches_golden("brisa_turn_slip", {{SUPPLY_LEVEL, 24}, {BANK, 15}, {BALL_POSITION, 80}},
                                                 "brisa_turn_slip_bank_15_ball_right.png");
}
