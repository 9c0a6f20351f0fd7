// The rear-view mirror: the picture against pitch and bank, its records, its
// ring and window, and a landscape whose horizon shows both at a glance once
// the pitch brings it into the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "gauge_test_support.h"
#include "render.h"

using testing_support::LoadedGauge;

namespace {

constexpr ID PITCH = 78, BANK = 80;
constexpr std::size_t PICTURE = 1;
constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(RearMirror, Records) {
  testing_support::expect_clicks("rear_mirror", {{150, 150, 0}, {60, 140, 0}, {0, 0, 0}});
  LoadedGauge g("rear_mirror");
  g.instance.cycle();
  EXPECT_EQ(g.module.name(), "rear_mirror");
  testing_support::expect_element_chain(
      g.module, {{ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, IMAGE_DIAL},
                 // lit by its callbacks, never luminous
                 {ELEMENT_TYPE_SPRITE, 0x1200, {0, 0}, {150, 490}, IMAGE_DIAL | IMAGE_USE_BRIGHT}});
  testing_support::expect_sprite_record(g.record<ELEMENT_SPRITE>(PICTURE), {0, 0}, {PITCH, -5.60555555555556},
                                        {BANK, -1});

  testing_support::expect_mouse_list(g.module, nullptr, {});
}

// The pitch is held to a quarter turn either way, the bank not at all; the
// picture never moves sideways.
TEST(RearMirror, PitchLiftsAndBankTurnsThePicture) {
  struct Case {
    double pitch, bank;
    double shown_pitch, shift_down, turned;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},
      {10, 0, 10, -56.0555555555556, 0},
      {-10, 0, -10, 56.0555555555556, 0},
      {90, 0, 90, -504.5, 0},
      {-90, 0, -90, 504.5, 0},
      {120, 0, 90, -504.5, 0},
      {-100, 0, -90, 504.5, 0},
      {89.75, 0, 89.75, -503.09861111111, 0},
      {0, 30, 0, 0, -30},
      {0, 170, 0, 0, -170},
      {5, -400, 5, -28.0277777777778, 400},
      {std::numeric_limits<double>::infinity(), 0, 90, -504.5, 0},
  };
  LoadedGauge g("rear_mirror");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " bank " << c.bank);
    g.cycle_with({{PITCH, c.pitch}, {BANK, c.bank}});
    const auto& picture = g.element(PICTURE);
    EXPECT_EQ(picture.values[0], 0);
    EXPECT_EQ(picture.values[1], c.shown_pitch);
    EXPECT_EQ(picture.values[2], c.bank);
    EXPECT_EQ(picture.shift.dx, 0);
    EXPECT_NEAR(picture.shift.dy, c.shift_down, 1e-9);
    EXPECT_EQ(picture.rotation, c.turned);
  }
  // A pitch that is not a number passes the limits unchanged.
  g.cycle_with({{PITCH, NAN_VALUE}, {BANK, 0}});
  EXPECT_TRUE(std::isnan(g.element(PICTURE).values[1]));
}

TEST(RearMirror, RingWindowAndBracketWhereTheyStand) {
  LoadedGauge g("rear_mirror");
  testing_support::expect_bitmap_extents(g.module, {{0x100, 300, 300}, {0x1200, 642, 1024}, {0x1201, 300, 300}});
  testing_support::expect_pixel_extent(g.module, 0x1201, testing_support::window_pixel, {62, 106, 235, 193});
  testing_support::expect_pixel_extent(g.module, 0x1201, testing_support::drawn_pixel, {56, 101, 243, 198});
  testing_support::expect_pixel_extent(g.module, 0x100, testing_support::drawn_pixel, {59, 131, 241, 153});
  // The window is one whole oval: its middle row and column are window from end to end.
  const host::Bitmap& frame = *g.module.bitmap(0x1201);
  for (int x = 62; x <= 235; ++x) EXPECT_EQ(frame.at(x, 150), 0x010101u) << x;
  for (int y = 106; y <= 193; ++y) EXPECT_EQ(frame.at(149, y), 0x010101u) << y;

  const host::Bitmap& landscape = *g.module.bitmap(0x1200);
  std::size_t unseen = 0;
  for (std::uint32_t c : landscape.pixels) unseen += c == 0u || c == 0x010101u;
  EXPECT_EQ(unseen, 0u);
}

// The horizon, texture row 490, crosses the middle of the window in level
// flight, rises with the pitch and tilts with the bank, the picture turning
// clockwise for a positive bank.
TEST(RearMirror, HorizonShowsPitchAndBank) {
  LoadedGauge g("rear_mirror");
  host::Renderer renderer(g.module);
  // The row in one column where the picture darkens most from above to
  // below, within 20 rows of where the horizon belongs (so that woods and
  // cloud shadows further down are not taken for it), within the window and
  // clear of the ring.
  const auto horizon_at = [](const host::Image& image, int x, double expected) {
    int best_row = -1, best_drop = 0;
    const int from = std::max(116, static_cast<int>(expected) - 20), to = std::min(182, static_cast<int>(expected) + 20);
    for (int y = from; y <= to; ++y) {
      const int drop = testing_support::luminance(image.pixel(x, y - 1)) - testing_support::luminance(image.pixel(x, y + 1));
      if (drop > best_drop) best_drop = drop, best_row = y;
    }
    EXPECT_GT(best_drop, 40) << "no horizon in column " << x;
    return best_row;
  };
  // Texture row 490 stands at the frame's centre at rest; the picture rises
  // by the pitch shift and turns clockwise about the centre by the bank.
  const auto expected_row = [](double pitch, double bank, double x) {
    const double b = bank * 3.14159265358979 / 180;
    const double below_centre = -pitch * 5.60555555555556;
    return 150 + below_centre * std::cos(b) + (x - 150 + below_centre * std::sin(b)) * std::tan(b);
  };
  struct Case {
    double pitch, bank;
  };
  const Case cases[] = {{0, 0}, {5, 0}, {-4, 0}, {0, 30}, {0, -30}, {2, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " bank " << c.bank);
    g.cycle_with({{PITCH, c.pitch}, {BANK, c.bank}});
    const host::Image image = renderer.render(g.instance, {});
    // Columns left and right of the middle, clear of the hills to the right.
    for (int x : {112, 160}) {
      const double expected = expected_row(c.pitch, c.bank, x);
      EXPECT_NEAR(horizon_at(image, x, expected), expected, 2.5) << x;
    }
    // Sky above, ground below: bluer over the horizon, greener under it.
    const double middle = expected_row(c.pitch, c.bank, 150);
    const host::Rgba above = image.pixel(150, static_cast<int>(middle) - 12);
    const host::Rgba below = image.pixel(150, static_cast<int>(middle) + 15);
    EXPECT_GT(above.b, above.g);
    EXPECT_GT(below.g, below.b);
  }
}

// In level flight the horizon crosses the glass: sky above it, with clouds,
// and below it, darker than any sky, land and, to the left, the sea.
TEST(RearMirror, LevelFlightShowsSkyAboveLandAndSeaBelow) {
  LoadedGauge g("rear_mirror");
  g.cycle_with({{PITCH, 0}, {BANK, 0}});
  const host::Image image = host::Renderer(g.module).render(g.instance, {});
  std::size_t above = 0, sky = 0, cloud = 0, below = 0, ground = 0, land = 0, sea = 0;
  for (int y = 106; y <= 193; ++y)
    for (int x = 62; x <= 235; ++x) {
      // Inside the window, a few pixels clear of the ring and of the horizon.
      if (std::pow((x - 148.5) / 83, 2) + std::pow((y - 149.5) / 40, 2) > 1 || std::abs(y - 150) < 4) continue;
      const host::Rgba p = image.pixel(x, y);
      if (y < 150) {
        ++above;
        sky += p.b > p.r && p.b + 2 >= p.g && testing_support::luminance(p) > 150;
        cloud += testing_support::brightness(p) > 200;
      } else {
        ++below;
        ground += testing_support::luminance(p) < 175;
        land += p.g > p.b + 10;
        sea += p.b > p.g && p.b > p.r + 20;
      }
    }
  EXPECT_EQ(sky, above);
  EXPECT_GT(cloud, above / 20);
  EXPECT_GT(land, below / 3);
  EXPECT_GT(sea, below / 10);
  EXPECT_EQ(ground, below);
}

// Drawn at twice the size, from 60 degrees nose-down to 60 nose-up at any
// bank the glass is full of picture: no pixel within it shows through to
// what lies behind the mirror.
TEST(RearMirror, GlassFullOfPictureFromSixtyDownToSixtyUp) {
  LoadedGauge g("rear_mirror");
  host::Renderer renderer(g.module);
  const host::Bitmap& frame = *g.module.bitmap(0x1201);
  // The window's pixels whose neighbours are all window too: clear of the
  // ring's soft edge.
  std::vector<PIXPOINT> glass;
  for (int y = 1; y + 1 < frame.height; ++y)
    for (int x = 1; x + 1 < frame.width; ++x) {
      bool inside = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) inside = inside && testing_support::window_pixel(frame.at(x + dx, y + dy));
      if (inside) glass.push_back({x, y});
    }
  ASSERT_GT(glass.size(), 10000u);
  for (double bank : {0.0, 45.0, 90.0, 180.0, -135.0})
    for (double pitch = -60; pitch <= 60; pitch += 15) {
      SCOPED_TRACE(testing::Message() << "pitch " << pitch << " bank " << bank);
      g.cycle_with({{PITCH, pitch}, {BANK, bank}});
      const host::Image image = renderer.render(g.instance, {.width = 600, .height = 600});
      std::size_t holes = 0;
      PIXPOINT first{};
      for (PIXPOINT p : glass)
        for (int k = 0; k < 4; ++k) {
          const host::Rgba seen = image.pixel(2 * p.x + k % 2, 2 * p.y + k / 2);
          if (seen.a == 255 && std::max({seen.r, seen.g, seen.b}) > 4) continue;
          if (holes++ == 0) first = p;
        }
      EXPECT_EQ(holes, 0u) << "first at " << first.x << "," << first.y;
    }
}

// In the texture itself the sky meets the ground between rows 489 and 490,
// over the sea and over the land alike.
TEST(RearMirror, TheTexturesHorizonLiesAtRow490) {
  LoadedGauge g("rear_mirror");
  const host::Bitmap& landscape = *g.module.bitmap(0x1200);
  for (int x : {60, 140}) {
    int sharpest = -1, steepest_drop = 0;
    for (int y = 440; y <= 540; ++y) {
      const int drop = testing_support::luminance(landscape.at(x, y - 1)) - testing_support::luminance(landscape.at(x, y));
      if (drop > steepest_drop) steepest_drop = drop, sharpest = y;
    }
    EXPECT_EQ(sharpest, 490) << x;
    EXPECT_GT(steepest_drop, 30) << x;
  }
}

TEST(RearMirror, DrawsAsRecorded) {
  testing_support::expect_drawing_matches_golden("rear_mirror", {{PITCH, 3}, {BANK, 20}},
                                                 "rear_mirror_pitch_3_bank_20.png");
}
