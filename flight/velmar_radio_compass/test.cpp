// The radio compass: the card against the heading, the bearing pointer on
// its three-point table, its records and its artwork.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "drawn_lines.h"
#include "gauge_test_support.h"
#include "placement.h"
#include "render.h"

using testing_support::LoadedGauge;

namespace {

constexpr ID HEADING = 81, RELATIVE_BEARING = 39;
constexpr std::size_t CARD = 1, POINTER = 2;
constexpr PIXPOINT PIVOT{127, 127};

double towards(PIXPOINT point) { return host::screen_direction(PIVOT, point); }

}  // namespace

TEST(VelmarRadioCompass, Records) {
  testing_support::expect_clicks("velmar_radio_compass", {{27, 229, 0}, {128, 128, 0}, {128, 20, 0}, {0, 0, 0}});
  LoadedGauge g("velmar_radio_compass");
  g.instance.cycle();
  EXPECT_EQ(g.module.name(), "velmar_radio_compass");
  testing_support::expect_element_chain(g.module,
                                        {
                                            {ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, 0x4083},
                                            {ELEMENT_TYPE_SPRITE, 0x1200, {0, 0}, {125, 124}, 0x4087},
                                            {ELEMENT_TYPE_NEEDLE, 0x1100, {127, 127}, {86, 8}, 0x4083},  // never lit
                                        });

  testing_support::expect_sprite_record(g.record<ELEMENT_SPRITE>(CARD), {0, 0}, {0, 0}, {HEADING, 1});

  const auto& pointer = g.record<ELEMENT_NEEDLE>(POINTER);
  EXPECT_EQ(pointer.source_var.id, RELATIVE_BEARING);
  EXPECT_EQ(pointer.max_degrees_per_tick, 0);
  testing_support::expect_calibration_table(pointer, {{127, 32, 0}, {198, 168, 120}, {56, 168, 240}});

  testing_support::expect_mouse_list(g.module, "velmar_adf", {});
}

// The pointer follows the bearing alone, wherever the heading stands.
TEST(VelmarRadioCompass, PointerShowsTheRelativeBearing) {
  const double top = towards({127, 32}), lower_right = towards({198, 168}), lower_left = towards({56, 168});
  const double first_rate = (lower_right + 360 - top) / 120, last_rate = (lower_left - lower_right) / 120;
  struct Case {
    double heading, bearing, angle;
  };
  const Case cases[] = {
      {0, 0, top},
      {90, 120, lower_right},
      {0, 240, lower_left},
      {90, 60, top + 60 * first_rate - 360},    // halfway from the top to the lower right
      {200, 180, lower_right + 60 * last_rate},  // halfway on to the lower left: straight down
      {0, 300, lower_left + 60 * last_rate},     // beyond the last point
      {0, 360, lower_left + 120 * last_rate - 360},
      {0, -30, top - 30 * first_rate},
      {359, 400, lower_left + 160 * last_rate - 360},  // neither reduced nor limited
  };
  LoadedGauge g("velmar_radio_compass");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading << " bearing " << c.bearing);
    g.cycle_with({{HEADING, c.heading}, {RELATIVE_BEARING, c.bearing}});
    EXPECT_EQ(g.element(POINTER).values[0], c.bearing);
    EXPECT_NEAR(g.element(POINTER).angle, host::normalized_degrees(c.angle), 1e-9);
    EXPECT_EQ(g.element(POINTER).element->image_flags, 0x4083u);
  }
  g.cycle_with({{RELATIVE_BEARING, 180}});
  EXPECT_NEAR(g.element(POINTER).angle, 90, 0.01);
}

// Measured on the gauge drawn at twice its size: at bearings every 45
// degrees, on headings that turn the card, the pointer's head stands on the
// card's mark of the bearing and its tail on the mark of the reciprocal,
// each within a degree as seen from the card's centre.
TEST(VelmarRadioCompass, HeadAndTailOnTheCardsMarksOfTheBearing) {
  using testing_support::At;
  LoadedGauge g("velmar_radio_compass");
  host::Renderer renderer(g.module);
  const host::Bitmap& card_frame = *g.module.bitmap(0x1201);
  // Where the card turns: only where the cuts below are laid.
  const At middle{card_frame.width / 2.0, card_frame.height / 2.0};
  // How far round from `way`, in degrees seen from the middle, the colour
  // lies `out` pixels along it.
  const auto degrees_off = [&](const testing_support::DrawnPicture& picture, At way, double out, double half,
                               const testing_support::ColourWeight& weight) {
    const double o = picture.middle_across({middle.x + out * way.x, middle.y + out * way.y},
                                           testing_support::across(way), half, weight);
    EXPECT_FALSE(std::isnan(o)) << "nothing " << out << " pixels out";
    return std::atan(o / std::abs(out)) * 180 / std::numbers::pi;
  };
  double worst = 0;
  for (double heading : {0.0, 35.0, 250.0})
    for (double bearing = 0; bearing < 360; bearing += 45) {
      SCOPED_TRACE(testing::Message() << "heading " << heading << " bearing " << bearing);
      g.cycle_with({{HEADING, heading}, {RELATIVE_BEARING, bearing}});
      const host::Image image = renderer.render(g.instance, {.width = 512, .height = 512});
      const testing_support::DrawnPicture picture(image, 256);
      const At way = testing_support::toward(270 + bearing);
      const double head = degrees_off(picture, way, 76, 8, testing_support::yellowness);
      const double tail = degrees_off(picture, way, -78, 8, testing_support::yellowness);
      const double mark = degrees_off(picture, way, 92.5, 3.5, testing_support::whiteness);
      const double reciprocal = degrees_off(picture, way, -92.5, 3.5, testing_support::whiteness);
      EXPECT_LE(std::abs(head - mark), 1) << "head off the bearing's mark";
      EXPECT_LE(std::abs(tail - reciprocal), 1) << "tail off the reciprocal's mark";
      worst = std::max({worst, std::abs(head - mark), std::abs(tail - reciprocal)});
    }
  RecordProperty("worst_degrees_off_mark", testing::PrintToString(worst));
}

TEST(VelmarRadioCompass, CardTurnsWithTheHeading) {
  const double headings[] = {0, 90, 359.5, -10, 725, std::numeric_limits<double>::quiet_NaN()};
  LoadedGauge g("velmar_radio_compass");
  for (double heading : headings) {
    SCOPED_TRACE(heading);
    g.cycle_with({{HEADING, heading}, {RELATIVE_BEARING, 45}});
    const auto& card = g.element(CARD);
    EXPECT_EQ(card.values[0], 0);
    EXPECT_EQ(card.values[1], 0);
    EXPECT_EQ(card.shift.dx, 0);
    EXPECT_EQ(card.shift.dy, 0);
    if (std::isnan(heading)) {
      EXPECT_TRUE(std::isnan(card.values[2]));
    } else {
      EXPECT_EQ(card.values[2], heading);
      EXPECT_EQ(card.rotation, heading);
    }
    EXPECT_EQ(g.element(POINTER).values[0], 45);
  }
}

TEST(VelmarRadioCompass, ArtworkSizesAndWindow) {
  LoadedGauge g("velmar_radio_compass");
  testing_support::expect_bitmap_extents(g.module,
                                         {{0x100, 256, 256}, {0x1200, 256, 256}, {0x1201, 256, 256}, {0x1100, 170, 20}});
  testing_support::expect_pixel_extent(g.module, 0x1201, testing_support::window_pixel, {26, 29, 225, 228});
  const host::Bitmap& frame = *g.module.bitmap(0x1201);
  for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}, {126, 20}}) EXPECT_EQ(frame.at(x, y), 0u);

  // The card covers the whole window at any heading: no transparent texture
  // pixel lies within 103 pixels of its centre.
  const host::Bitmap& card = *g.module.bitmap(0x1200);
  for (int y = 0; y < card.height; ++y)
    for (int x = 0; x < card.width; ++x)
      if (std::hypot(x + 0.5 - 125, y + 0.5 - 124) < 103) {
        ASSERT_NE(card.at(x, y), 0u) << x << "," << y;
      }
}

// Heading h is drawn h degrees clockwise from the card's top, so that turning
// the card counterclockwise by the heading brings it under the index: a
// single-digit number (3, 6) stands clockwise of the top, a two-digit one
// (33, 30) counterclockwise. Marks every 5 degrees, with gaps between.
TEST(VelmarRadioCompass, CardNumbersRunClockwise) {
  LoadedGauge g("velmar_radio_compass");
  const host::Bitmap& card = *g.module.bitmap(0x1200);
  const auto at = [&](double radius, double degrees_from_top) {
    const PIXPOINT p = testing_support::pixel_toward(125, 124, degrees_from_top - 90, radius);
    return testing_support::pixel(card, p.x, p.y);
  };
  // How far round the card the numeral near `degrees` spreads at its middle radius.
  const auto spread = [&](double degrees) {
    double first = 99, last = -99;
    for (double d = -14; d <= 14; d += 0.25)
      for (double r = 66; r <= 76; r += 1)
        if (at(r, degrees + d).luminance() > 160) first = std::min(first, d), last = std::max(last, d);
    return last - first;
  };
  EXPECT_LT(spread(30), spread(330) * 0.7);
  EXPECT_LT(spread(60), spread(300) * 0.7);
  EXPECT_LT(spread(90), spread(270) * 0.7);
  for (int h = 0; h < 360; h += 5) {
    SCOPED_TRACE(h);
    EXPECT_GT(at(92.5, h).luminance(), 100);
    EXPECT_LT(at(92.5, h + 2.5).luminance(), 60);
  }
}

TEST(VelmarRadioCompass, DrawsAsRecorded) {
  testing_support::expect_drawing_matches_golden("velmar_radio_compass", {{HEADING, 90}, {RELATIVE_BEARING, 60}},
                                                 "velmar_radio_compass_heading_090_bearing_060.png");
}
