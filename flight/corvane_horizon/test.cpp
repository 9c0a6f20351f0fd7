// The attitude indicator: ball and bank pointer against pitch and bank, the
// miniature aircraft stepped by the knob, its records and its artwork.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gauge_test_support.h"
#include "render.h"

using testing_support::LoadedGauge;

namespace {

// The probe test at the end writes these ids as text, "78=-95" and "80=75", so both places must
// change together.
constexpr ID PITCH = 78;
constexpr ID BANK = 80;
// Positions in the chain of elements, counted from the bank scale at 0 and following each record's
// next link. An element inserted before the bank pointer shifts them.
constexpr std::size_t BALL = 1, AIRCRAFT_SYMBOL = 2, BANK_POINTER = 3;

// Inside each half of the knob.
constexpr int RAISE[] = {28, 116};
// The areas are x, y, width, height: column 8 lies within 0 to 15 of the lowering box, and column
// 28 within 19 to 36 of the raising box.
constexpr int LOWER[] = {8, 116};

const double NaN = std::nan("");

// Gets the first draw over with, since its hook sets the knob count to 0. Clicks made before that
// would be lost after one update.
LoadedGauge& drawn_once(LoadedGauge& g) {
  g.instance.cycle();
  return g;
}

// NaN is unequal even to itself, so it needs its own check. The tolerance covers the rounded pitch
// scale: 90 * 0.694444444444444 falls just short of 62.5.
void expect_same(double actual, double expected) {
  if (std::isnan(expected)) EXPECT_TRUE(std::isnan(actual)) << actual;
  else EXPECT_NEAR(actual, expected, 1e-9);
}

}  // namespace

TEST(CorvaneHorizon, BallAndBankPointerFollowTheAttitude) {
  struct Case {
    double pitch, bank;
    // Pixels, then degrees. The ball moves by the limited pitch times 25/36, so -36 gives -25;
    // both rotations are the limited bank with its sign reversed.
    double ball_down, ball_rotation, pointer_rotation;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},
      {10, 0, 6.944444444444, 0, 0},
      {-36, 0, -25, 0, 0},
      {90, 0, 62.5, 0, 0},
      {100, 0, 62.5, 0, 0},      // held at the 90-degree position
      {-95, 0, -62.5, 0, 0},
      {0, 30, 0, -30, -30},
      {0, 60, 0, -60, -60},
      {0, 75, 0, -75, -60},      // past the pointer's stop the ball keeps turning
      {0, -75, 0, 75, 60},
      {0, -180, 0, 180, 60},
      {0, 200, 0, -180, -60},
      {NaN, NaN, NaN, NaN, NaN},  // not a number passes every limit
  };
  // One gauge serves all rows, because each row sets both variables and the callbacks keep nothing
  // between updates.
  LoadedGauge g("corvane_horizon");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " bank " << c.bank);
    g.cycle_with({{PITCH, c.pitch}, {BANK, c.bank}});
    const auto& ball = g.element(BALL);
    const auto& pointer = g.element(BANK_POINTER);
    EXPECT_EQ(ball.shift.dx, 0);
    expect_same(ball.shift.dy, c.ball_down);
    expect_same(ball.rotation, c.ball_rotation);
    // The pointer's x axis has a scale but no token, so attitude, even NaN, must not shift it.
    EXPECT_EQ(pointer.shift.dx, 0);
    EXPECT_EQ(pointer.shift.dy, 0);
    expect_same(pointer.rotation, c.pointer_rotation);
  }
  EXPECT_TRUE(g.events().empty());
}

TEST(CorvaneHorizon, KnobRaisesAndLowersTheAircraftSymbol) {
  struct Press {
    const int* at;
    int clicks;
  };
  struct Case {
    const char* name;
    std::vector<Press> presses;
    // The setting after limiting to -10 to 10, and that setting times -1.15: one click gives 2 and
    // -2.3. Seven clicks up bring the count to 14 but show 10; two down leave 10, still at the
    // limit, and only the third shows 8.
    double setting_shown, pixels_down;
  };
  const Case cases[] = {
      {"one click up", {{RAISE, 1}}, 2, -2.3},
      {"five clicks up", {{RAISE, 5}}, 10, -11.5},
      {"seven up", {{RAISE, 7}}, 10, -11.5},
      {"seven up, one down", {{RAISE, 7}, {LOWER, 1}}, 10, -11.5},
      {"seven up, two down", {{RAISE, 7}, {LOWER, 2}}, 10, -11.5},
      {"seven up, three down", {{RAISE, 7}, {LOWER, 3}}, 8, -9.2},
      {"three down", {{LOWER, 3}}, -6, 6.9},
      {"eight down", {{LOWER, 8}}, -10, 11.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows assume a count of 0, so each has its own gauge and a first draw before its presses.
    LoadedGauge g("corvane_horizon");
    drawn_once(g);
    for (const Press& p : c.presses)
      for (int i = 0; i < p.clicks; ++i) g.instance.click(p.at[0], p.at[1]);
    // A click changes only the count; the symbol's callback reads it in the next update.
    g.instance.cycle();
    const auto& symbol = g.element(AIRCRAFT_SYMBOL);
    // Index 1 is the y axis: the callback's result before scaling, while the shift below is after
    // it.
    EXPECT_NEAR(symbol.values[1], c.setting_shown, 1e-12);
    EXPECT_NEAR(symbol.shift.dy, c.pixels_down, 1e-12);
    EXPECT_EQ(symbol.shift.dx, 0);
    EXPECT_TRUE(g.events().empty());
  }
}

TEST(CorvaneHorizon, HoldingTheKnobStepsOnEveryRepeat) {
  LoadedGauge g("corvane_horizon");
  drawn_once(g);
  g.instance.hold(RAISE[0], RAISE[1], 2);  // the press and two repeats
  g.instance.cycle();
  EXPECT_NEAR(g.element(AIRCRAFT_SYMBOL).values[1], 6, 1e-12);
  // The press and five repeats take off 12, from 6 to -6.
  g.instance.hold(LOWER[0], LOWER[1], 5);
  g.instance.cycle();
  EXPECT_NEAR(g.element(AIRCRAFT_SYMBOL).values[1], -6, 1e-12);
}

// Held long enough, the count reaches the end of its range and stays there
// instead of overflowing into the other end.
TEST(CorvaneHorizon, KnobCountStopsAtTheEndOfItsRange) {
  LoadedGauge g("corvane_horizon");
  drawn_once(g);
  // That is 2^30 + 1 steps of 2, more than the count can hold. It stays even and stops at
  // 2147483646, where another step would pass INT32_MAX.
  g.instance.hold(RAISE[0], RAISE[1], 1 << 30);
  g.instance.cycle();
  EXPECT_EQ(g.element(AIRCRAFT_SYMBOL).values[1], 10);
  // Four steps down leave 2147483638, still shown as 10; a count that had wrapped round would be
  // negative and show -10.
  g.instance.hold(LOWER[0], LOWER[1], 3);
  g.instance.cycle();
  EXPECT_EQ(g.element(AIRCRAFT_SYMBOL).values[1], 10);
}

TEST(CorvaneHorizon, ClicksJustOutsideTheKnobChangeNothing) {
  // Columns 16 to 18 are the gap between the two boxes; the other points but the last lie one
  // pixel beyond an edge.
  const int outside[][2] = {{18, 116}, {16, 116}, {37, 116}, {28, 102}, {28, 130}, {8, 100}, {8, 132}, {66, 66}};
  LoadedGauge g("corvane_horizon");
  drawn_once(g);
  for (const auto& at : outside) {
    SCOPED_TRACE(testing::Message() << at[0] << "," << at[1]);
    g.instance.click(at[0], at[1]);
    // Updating after each click keeps a stray step up from being cancelled by a later step down.
    g.instance.cycle();
    EXPECT_EQ(g.element(AIRCRAFT_SYMBOL).values[1], 0);
  }
  // The corners of both boxes are inside.
  for (const auto& at : {std::pair{19, 103}, std::pair{36, 129}}) g.instance.click(at.first, at.second);
  for (const auto& at : {std::pair{0, 101}, std::pair{15, 131}, std::pair{0, 131}}) g.instance.click(at.first, at.second);
  g.instance.cycle();
  // Two corners up and three down: 4 - 6 = -2. A missed corner would change the sum by 2.
  EXPECT_EQ(g.element(AIRCRAFT_SYMBOL).values[1], -2);
  EXPECT_TRUE(g.events().empty());
}

// The first pre-draw centres the symbol; clicks made before it show in the
// first update pass only, and a second instance of the module, sharing the
// count, does not centre it again.
TEST(CorvaneHorizon, FirstDrawCentresTheSymbolOncePerModule) {
  // The first draw is left out on purpose here, as its timing is what is tested.
  LoadedGauge g("corvane_horizon");
  for (int i = 0; i < 3; ++i) g.instance.click(RAISE[0], RAISE[1]);
  g.instance.cycle();
  EXPECT_EQ(g.element(AIRCRAFT_SYMBOL).values[1], 6);
  g.instance.cycle();
  EXPECT_EQ(g.element(AIRCRAFT_SYMBOL).values[1], 0);
  g.instance.click(RAISE[0], RAISE[1]);
  g.instance.click(RAISE[0], RAISE[1]);
  g.instance.cycle();
  EXPECT_EQ(g.element(AIRCRAFT_SYMBOL).values[1], 4);

  host::GaugeInstance second(g.module);
  second.cycle();
  EXPECT_EQ(second.elements().at(AIRCRAFT_SYMBOL).values[1], 4);
  second.click(LOWER[0], LOWER[1]);
  g.instance.cycle();
  // The second instance's first draw has happened by now. Had it centred the count, the click down
  // would give -2 instead of 4 - 2 = 2.
  EXPECT_EQ(g.element(AIRCRAFT_SYMBOL).values[1], 2);
}

TEST(CorvaneHorizon, Records) {
  LoadedGauge g("corvane_horizon");
  drawn_once(g);
  EXPECT_EQ(g.module.name(), "corvane_horizon");
  // Lit every pass, static images never called.
  testing_support::expect_element_chain(g.module, {
                                                      {ELEMENT_TYPE_STATIC_IMAGE, 0x1700, {0, 0}, {0, 0}, 0x4083},
                                                      {ELEMENT_TYPE_SPRITE, 0x100, {0, 0}, {68, 110}, 0x4087},
                                                      {ELEMENT_TYPE_SLIDER, 0x1200, {36, 64}, {0, 0}, 0x4087},
                                                      {ELEMENT_TYPE_SPRITE, 0x1400, {0, 0}, {67, 69}, 0x4087},
                                                      {ELEMENT_TYPE_STATIC_IMAGE, 0x1800, {0, 0}, {0, 0}, 0x4083},
                                                  });

  testing_support::expect_sprite_record(g.record<ELEMENT_SPRITE>(BALL), {0, 0}, {PITCH, 0.694444444444444},
                                        {BANK, -1});
  testing_support::expect_sprite_record(g.record<ELEMENT_SPRITE>(BANK_POINTER), {0, 0.908333333333333}, {0, 0},
                                        {BANK, -1});
  testing_support::expect_slider_record(g.record<ELEMENT_SLIDER>(AIRCRAFT_SYMBOL), {0, 0}, {0, -1.15});
}

TEST(CorvaneHorizon, MouseAreaList) {
  LoadedGauge g("corvane_horizon");
  testing_support::expect_mouse_list(g.module, "Attitude Indicator",
                                     {
                                         {{19, 103, 18, 27}, CURSOR_UPARROW, MOUSE_CLICK_REPEAT},
                                         {{0, 101, 16, 31}, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT},
                                     });
}

TEST(CorvaneHorizon, ArtworkSizesAndWindows) {
  LoadedGauge g("corvane_horizon");
  testing_support::expect_bitmap_extents(g.module, {{0x1700, 133, 133},
                                                    {0x100, 133, 176},
                                                    {0x101, 133, 133},
                                                    {0x1200, 63, 40},
                                                    {0x1400, 133, 133},
                                                    {0x1401, 133, 133},
                                                    {0x1800, 133, 133}});

  // The ball is seen in the same window through the background and the face.
  for (ID id : {0x1700u, 0x101u}) {
    SCOPED_TRACE(id);
    testing_support::expect_pixel_extent(g.module, id, testing_support::window_pixel, {21, 21, 111, 99});
    EXPECT_EQ(g.module.bitmap(id)->at(0, 0), 0u);
    EXPECT_EQ(g.module.bitmap(id)->at(132, 132), 0u);
  }
  testing_support::expect_pixel_extent(g.module, 0x1400, testing_support::drawn_pixel, {63, 19, 69, 26});
  // Wide enough for the pointer's whole travel.
  for (double bank : {-60.0, -30.0, 0.0, 30.0, 60.0}) {
    const double a = (270 + bank) * 3.14159265358979 / 180;
    for (double radius : {42.0, 50.0})
      EXPECT_EQ(g.module.bitmap(0x1401)->at(static_cast<int>(66.5 + radius * std::cos(a)),
                                            static_cast<int>(66.5 + radius * std::sin(a))),
                0x010101u)
          << bank;
  }
  // The cover leaves the window open.
  EXPECT_EQ(g.module.bitmap(0x1800)->at(66, 66), 0u);
}

// Drawn at twice the size, at every pitch from 90 degrees nose-down to 90
// nose-up and at any bank, the window shows the ball: along lines across the
// ball from its top to its bottom, clear of the ladder, sky comes first and
// the dark ground after it, never dark above the sky where the ball would
// have run out.
TEST(CorvaneHorizon, BallShowsSkyAboveGroundAtEveryPitch) {
  LoadedGauge g("corvane_horizon");
  host::Renderer renderer(g.module);
  const host::Bitmap& face = *g.module.bitmap(0x101);
  const host::Bitmap& cover = *g.module.bitmap(0x1800);
  const double middle_x = face.width / 2.0, middle_y = face.height / 2.0;
  for (double bank : {0.0, 45.0, 180.0, -120.0})
    for (double pitch = -90; pitch <= 90; pitch += 15) {
      SCOPED_TRACE(testing::Message() << "pitch " << pitch << " bank " << bank);
      g.cycle_with({{PITCH, pitch}, {BANK, bank}});
      const host::Image image = renderer.render(g.instance, {.width = 266, .height = 266});
      // The ball's own up and right as it is turned on the screen.
      const double turned = g.element(BALL).rotation * std::numbers::pi / 180;
      const double up_x = -std::sin(turned), up_y = -std::cos(turned);
      const double right_x = std::cos(turned), right_y = -std::sin(turned);
      std::size_t sky_seen = 0;
      for (double across : {-32.0, -24.0, 24.0, 32.0}) {
        bool dark_seen = false;
        for (double along = 50; along >= -50; along -= 0.25) {
          const double x = middle_x + across * right_x + along * up_x, y = middle_y + across * right_y + along * up_y;
          const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
          if (px < 0 || py < 0 || px >= face.width || py >= face.height) continue;
          if (!testing_support::window_pixel(face.at(px, py)) || cover.at(px, py) != 0u) continue;
          const host::Rgba p = image.pixel(static_cast<int>(2 * x), static_cast<int>(2 * y));
          const bool sky = p.b > p.r + 40 && p.b > 110;
          if (testing_support::luminance(p) < 40) dark_seen = true;
          EXPECT_FALSE(sky && dark_seen) << "sky below the dark, " << across << " across, " << along << " along";
          if (sky && dark_seen) break;
          sky_seen += sky;
        }
      }
      // Nose-up the window is mostly sky, nose-down mostly ground.
      if (pitch >= 60) {
        EXPECT_GT(sky_seen, 400u);
      }
      if (pitch <= -75) {
        EXPECT_EQ(sky_seen, 0u);
      }
    }
}

TEST(CorvaneHorizon, ProbeShowsAttitudeAndKnob) {
  const std::string gauge = testing_support::module_path("corvane_horizon");
  auto document = testing_support::probe(gauge, {"--set", "78=-95", "--set", "80=75", "--update"});
  const auto sprites = testing_support::elements_of_kind(document, "sprite");
  ASSERT_EQ(sprites.size(), 2u);
  // The values are x, y and angle after limiting but before scaling: -95 is held at -90, while a
  // bank of 75 passes here and is held at 60 for the pointer.
  testing_support::expect_includes(sprites[0], {{"values", {0, -90, 75}}, {"shift", {0, -62.49999999999996}}, {"rotation", -75}});
  testing_support::expect_includes(sprites[1], {{"values", {0, 0, 60}}, {"shift", {0, 0}}, {"rotation", -60}});

  // Clicked before the first draw, then after it.
  document = testing_support::probe(gauge, {"--click", "28,116", "--update", "--hold", "28,116,1", "--update"});
  const auto sliders = testing_support::elements_of_kind(document, "slider");
  ASSERT_EQ(sliders.size(), 1u);
  // The first click is cleared by the first draw; the press and one repeat then give 4, and 4 *
  // -1.15 = -4.6.
  testing_support::expect_includes(sliders[0], {{"values", {0, 4}}, {"shift", {0, -4.6}}});
  testing_support::expect_includes(document, {{"key_events", nlohmann::json::array()}});
}
