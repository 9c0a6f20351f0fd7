#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "gauge_test_support.h"
#include "golden_images.h"
#include "placement.h"
#include "render.h"

using testing_support::LoadedGauge;

namespace {

constexpr ID ENGINE_RPM_PERCENT = 627;
constexpr std::size_t MAIN_POINTER = 1, SUB_DIAL_POINTER = 2;
constexpr PIXPOINT MAIN_CENTRE{164, 167}, SUB_CENTRE{126, 110};

// The sub-dial's 0 and 9, seen from its centre, and the 326 degrees the
// scale turns clockwise between them.
const double SUB_AT_0 = host::screen_direction(SUB_CENTRE, {127, 138});
const double SUB_AT_9 = host::screen_direction(SUB_CENTRE, {143, 133});
const double SUB_SWEEP = 360 - (SUB_AT_0 - SUB_AT_9);

double sub_dial_angle(double tenths) { return host::normalized_degrees(SUB_AT_0 + tenths * SUB_SWEEP / 9); }
// The main scale: 0 at twelve o'clock, 2.7 degrees clockwise per percent.
double main_angle(double percent) { return host::normalized_degrees(270 + 2.7 * percent); }

const ELEMENT_NEEDLE& needle_record(const LoadedGauge& g, std::size_t index) {
  return *reinterpret_cast<const ELEMENT_NEEDLE*>(g.module.elements().at(index));
}

}  // namespace

TEST(MirrenTachometer, ElementChainAndTablesAsDeclared) {
  LoadedGauge g("mirren_tachometer");
  struct Expected {
    ElementType kind;
    ID resource;
    PIXPOINT position, pivot;
  };
  const Expected chain[] = {
      {ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}},
      {ELEMENT_TYPE_NEEDLE, 0x1100, {164, 167}, {30, 21}},
      {ELEMENT_TYPE_NEEDLE, 0x1200, {126, 110}, {14, 7}},
  };
  ASSERT_EQ(g.module.elements().size(), std::size(chain));
  for (std::size_t i = 0; i < std::size(chain); ++i) {
    SCOPED_TRACE(i);
    const ELEMENT_HEADER& e = *g.module.elements()[i];
    EXPECT_EQ(e.element_type, chain[i].kind);
    EXPECT_EQ(e.resource_id, chain[i].resource);
    EXPECT_EQ(e.position.x, chain[i].position.x);
    EXPECT_EQ(e.position.y, chain[i].position.y);
    EXPECT_EQ(e.offset.x, chain[i].pivot.x);
    EXPECT_EQ(e.offset.y, chain[i].pivot.y);
    EXPECT_EQ(e.image_flags, 0x4083u);
    EXPECT_EQ(e.special_instrumentation_flags, 0u);
  }
  struct Point {
    PIXPOINT pixel;
    double value;
  };
  const Point main_table[] = {{{164, 74}, 0}, {{67, 167}, 100}};
  const Point sub_table[] = {{{127, 138}, 0}, {{143, 133}, 9}};
  for (auto [index, table] : {std::pair{MAIN_POINTER, main_table}, std::pair{SUB_DIAL_POINTER, sub_table}}) {
    SCOPED_TRACE(index);
    const ELEMENT_NEEDLE& needle = needle_record(g, index);
    EXPECT_EQ(needle.source_var.id, ENGINE_RPM_PERCENT);
    EXPECT_EQ(needle.max_degrees_per_tick, 0.0);
    ASSERT_EQ(needle.nonlinearity_count, 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(needle.nonlinearity[i].point.x, table[i].pixel.x);
      EXPECT_EQ(needle.nonlinearity[i].point.y, table[i].pixel.y);
      EXPECT_EQ(needle.nonlinearity[i].value, table[i].value);
      EXPECT_EQ(needle.nonlinearity[i].degrees, 0.0);
    }
  }
  testing_support::expect_mouse_list(g.module, "Tacheometer", {});
}

// Both pointers read the one engine speed: the main pointer held to its dial,
// the sub-dial pointer at a tenth of it without limit. Between the table's
// two points each pointer goes the long way round, clockwise.
TEST(MirrenTachometer, PointersFollowTheEngineSpeed) {
  const double nan = std::nan("");
  struct Case {
    double percent;
    double main_value, main_direction;
    double sub_value, sub_direction;
  };
  const Case cases[] = {
      {0, 0, 270, 0, SUB_AT_0},
      {55, 55, main_angle(55), 5.5, sub_dial_angle(5.5)},
      {50, 50, 45, 5, sub_dial_angle(5)},      // the main pointer at three o'clock...
      {500.0 / 6, 500.0 / 6, 135, 50.0 / 6, sub_dial_angle(50.0 / 6)},  // six o'clock
      {45, 45, main_angle(45), 4.5, SUB_AT_0 + SUB_SWEEP / 2},  // ...the sub-dial's at its top
      {90, 90, main_angle(90), 9, SUB_AT_9},
      {100, 100, 180, 10, sub_dial_angle(10)},
      {104, 100, 180, 10.4, sub_dial_angle(10.4)},  // the main pointer stops; the sub-dial goes on past 0
      {250, 100, 180, 25, sub_dial_angle(25)},
      {-20, 0, 270, -2, sub_dial_angle(-2)},
      {1e-9, 1e-9, main_angle(1e-9), 1e-10, sub_dial_angle(1e-10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    LoadedGauge g("mirren_tachometer");
    g.cycle_with({{ENGINE_RPM_PERCENT, c.percent}});
    EXPECT_DOUBLE_EQ(g.element(MAIN_POINTER).values[0], c.main_value);
    EXPECT_NEAR(g.element(MAIN_POINTER).angle, host::normalized_degrees(c.main_direction), 1e-9);
    EXPECT_DOUBLE_EQ(g.element(SUB_DIAL_POINTER).values[0], c.sub_value);
    EXPECT_NEAR(g.element(SUB_DIAL_POINTER).angle, host::normalized_degrees(c.sub_direction), 1e-9);
    EXPECT_EQ(g.element(MAIN_POINTER).element->image_flags, 0x4087u);
    EXPECT_EQ(g.element(SUB_DIAL_POINTER).element->image_flags, 0x4087u);
  }
  // Not a number passes both callbacks; the panel shows it on the first point.
  LoadedGauge g("mirren_tachometer");
  g.cycle_with({{ENGINE_RPM_PERCENT, nan}});
  EXPECT_TRUE(std::isnan(g.element(MAIN_POINTER).values[0]));
  EXPECT_TRUE(std::isnan(g.element(SUB_DIAL_POINTER).values[0]));
  EXPECT_NEAR(g.element(MAIN_POINTER).angle, 270, 1e-9);
  EXPECT_NEAR(g.element(SUB_DIAL_POINTER).angle, SUB_AT_0, 1e-9);
}

// Marks are painted where the panel points each needle: a tick every 2
// percent on the main dial and every digit on the sub-dial, dark between.
TEST(MirrenTachometer, MarksWhereThePointersPoint) {
  LoadedGauge g("mirren_tachometer");
  const ELEMENT_NEEDLE& main = needle_record(g, MAIN_POINTER);
  const ELEMENT_NEEDLE& sub = needle_record(g, SUB_DIAL_POINTER);
  using testing_support::dial_pixel_toward;
  for (int percent = 0; percent <= 100; percent += 2) {
    SCOPED_TRACE(percent);
    EXPECT_GT(dial_pixel_toward(g.module, main, percent, 98).luminance(), 120);
    if (percent < 100) {
      EXPECT_LT(dial_pixel_toward(g.module, main, percent + 1, 98).luminance(), 60);
    }
  }
  for (int digit = 0; digit <= 9; ++digit) {
    SCOPED_TRACE(digit);
    EXPECT_GT(dial_pixel_toward(g.module, sub, digit, 17).luminance(), 120);
    EXPECT_LT(dial_pixel_toward(g.module, sub, digit + 0.25, 17).luminance(), 60);
  }
  // Green from 60 to 100 outside the ticks, and the red line just past 100.
  for (double percent : {61.0, 79.0, 99.0}) {
    const auto green = dial_pixel_toward(g.module, main, percent, 103);
    EXPECT_GT(green.g, 150) << percent;
    EXPECT_LT(green.r, 90) << percent;
  }
  const auto red = dial_pixel_toward(g.module, main, 101.6, 108);
  EXPECT_GT(red.r, 150);
  EXPECT_LT(red.g, 90);
}

namespace {

int brightness(const host::Rgba& p) { return (p.r + p.g + p.b) / 3; }

// The brightest pixel on a stretch of the ray from the pivot.
int brightest_along(const host::Image& image, PIXPOINT pivot, double degrees, double from, double to) {
  int best = 0;
  const double a = degrees * std::numbers::pi / 180;
  for (double r = from; r <= to; r += 0.5)
    best = std::max(best, brightness(image.pixel(static_cast<int>(std::floor(pivot.x + 0.5 + r * std::cos(a))),
                                                 static_cast<int>(std::floor(pivot.y + 0.5 + r * std::sin(a))))));
  return best;
}

}  // namespace

// Drawn, each pointer lies along its own value's direction and along none of
// the others: at rest, low, middle and high on the dial.
TEST(MirrenTachometer, DrawnPointersOnTheirNumbers) {
  const double percents[] = {0, 20, 55, 85};
  LoadedGauge g("mirren_tachometer");
  host::Renderer renderer(g.module);
  std::vector<host::Image> images;
  std::vector<double> main_angles, sub_angles;
  for (double percent : percents) {
    g.cycle_with({{ENGINE_RPM_PERCENT, percent}});
    images.push_back(renderer.render(g.instance));
    main_angles.push_back(g.element(MAIN_POINTER).angle);
    sub_angles.push_back(g.element(SUB_DIAL_POINTER).angle);
  }
  for (std::size_t i = 0; i < images.size(); ++i)
    for (std::size_t j = 0; j < images.size(); ++j) {
      SCOPED_TRACE(::testing::Message() << percents[i] << " % drawn, looking toward " << percents[j] << " %");
      // Past the hub and clear of the legend, inside the ticks.
      const int main_seen = brightest_along(images[i], MAIN_CENTRE, main_angles[j], 70, 84);
      const int sub_seen = brightest_along(images[i], SUB_CENTRE, sub_angles[j], 6, 12);
      if (i == j) {
        EXPECT_GT(main_seen, 180);
        EXPECT_GT(sub_seen, 180);
      } else {
        EXPECT_LT(main_seen, 100);
        EXPECT_LT(sub_seen, 100);
      }
    }
}

TEST(MirrenTachometer, GoldenAt55Percent) {
  LoadedGauge g("mirren_tachometer");
  host::Renderer renderer(g.module);
  g.cycle_with({{ENGINE_RPM_PERCENT, 55}});
  testing_support::expect_matches_golden(renderer.render(g.instance), "mirren_tachometer_55.png");
}
