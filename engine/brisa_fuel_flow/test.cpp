#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "gauge_test_support.h"
#include "golden_images.h"
#include "placement.h"
#include "render.h"

using testing_support::LoadedGauge;

namespace {

constexpr ID FUEL_FLOW = 638;
constexpr std::size_t POINTER = 1;
constexpr PIXPOINT DIAL_CENTRE{172, 177};

struct Mark {
  double pounds;
  PIXPOINT pixel;
};

const Mark SCALE[] = {
    {0, {267, 225}},   {100, {226, 263}}, {200, {170, 274}}, {300, {117, 265}}, {400, {74, 205}},  {500, {83, 131}},
    {600, {125, 83}},  {700, {176, 72}},  {800, {237, 86}},  {900, {271, 132}}, {1000, {280, 184}},
};

double direction_of(std::size_t mark) { return host::screen_direction(DIAL_CENTRE, SCALE[mark].pixel); }

const ELEMENT_NEEDLE& pointer_record(const LoadedGauge& g) {
  return *reinterpret_cast<const ELEMENT_NEEDLE*>(g.module.elements().at(POINTER));
}

}  // namespace

TEST(BrisaFuelFlow, ElementChainAndTableAsDeclared) {
  LoadedGauge g("brisa_fuel_flow");
  ASSERT_EQ(g.module.elements().size(), 2u);
  const ELEMENT_HEADER& background = *g.module.elements()[0];
  EXPECT_EQ(background.element_type, ELEMENT_TYPE_STATIC_IMAGE);
  EXPECT_EQ(background.resource_id, 0x1700u);
  EXPECT_EQ(background.position.x, 0);
  EXPECT_EQ(background.position.y, 0);
  EXPECT_EQ(background.image_flags, 0x83u);
  const ELEMENT_NEEDLE& pointer = pointer_record(g);
  EXPECT_EQ(pointer.header.element_type, ELEMENT_TYPE_NEEDLE);
  EXPECT_EQ(pointer.header.resource_id, 0x1200u);
  EXPECT_EQ(pointer.header.position.x, 172);
  EXPECT_EQ(pointer.header.position.y, 177);
  EXPECT_EQ(pointer.header.offset.x, 13);
  EXPECT_EQ(pointer.header.offset.y, 10);
  EXPECT_EQ(pointer.header.image_flags, 0x83u);
  EXPECT_EQ(pointer.header.special_instrumentation_flags, 0u);
  EXPECT_EQ(pointer.source_var.id, FUEL_FLOW);
  EXPECT_EQ(pointer.max_degrees_per_tick, 0.0);
  ASSERT_EQ(pointer.nonlinearity_count, static_cast<SINT32>(std::size(SCALE)));
  for (std::size_t i = 0; i < std::size(SCALE); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pointer.nonlinearity[i].point.x, SCALE[i].pixel.x);
    EXPECT_EQ(pointer.nonlinearity[i].point.y, SCALE[i].pixel.y);
    EXPECT_EQ(pointer.nonlinearity[i].value, SCALE[i].pounds);
    EXPECT_EQ(pointer.nonlinearity[i].degrees, 0.0);
    g.cycle_with({{FUEL_FLOW, SCALE[i].pounds}});
    EXPECT_EQ(g.element(POINTER).angle, direction_of(i));
  }
  testing_support::expect_mouse_list(g.module, "Fuel Flow", {});
}

// The flow is held to the dial, both ends included; the pointer turns
// clockwise through each hundred's own stretch.
TEST(BrisaFuelFlow, PointerHeldToTheDial) {
  const double nan = std::nan("");
  struct Case {
    double pounds, shown, direction;
  };
  const Case cases[] = {
      {1200, 1000, direction_of(10)},
      {1000, 1000, direction_of(10)},
      {999.999, 999.999, direction_of(10) - 0.00001 * (direction_of(10) + 360 - direction_of(9))},
      {-3, 0, direction_of(0)},
      {0, 0, direction_of(0)},
      {550, 550, (direction_of(5) + direction_of(6)) / 2},
      // Across three o'clock between 900 and 1000.
      {950, 950, host::normalized_degrees((direction_of(9) + direction_of(10) + 360) / 2)},
      {1e300, 1000, direction_of(10)},
      {-HUGE_VAL, 0, direction_of(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pounds);
    LoadedGauge g("brisa_fuel_flow");
    g.cycle_with({{FUEL_FLOW, c.pounds}});
    EXPECT_EQ(g.element(POINTER).values[0], c.shown);
    EXPECT_NEAR(g.element(POINTER).angle, c.direction, 1e-9);
    EXPECT_EQ(g.element(POINTER).element->image_flags, 0x87u);
  }
  // Not a number passes the limits; the panel shows it on the 0 mark.
  LoadedGauge g("brisa_fuel_flow");
  g.cycle_with({{FUEL_FLOW, nan}});
  EXPECT_TRUE(std::isnan(g.element(POINTER).values[0]));
  EXPECT_EQ(g.element(POINTER).angle, direction_of(0));
}

// A long mark on every hundred and a short one halfway, each where the
// pointer points, dark dial between.
TEST(BrisaFuelFlow, MarksWhereThePointerPoints) {
  LoadedGauge g("brisa_fuel_flow");
  const ELEMENT_NEEDLE& pointer = pointer_record(g);
  using testing_support::dial_pixel_toward;
  for (int hundreds = 0; hundreds <= 10; ++hundreds) {
    SCOPED_TRACE(hundreds);
    EXPECT_GT(dial_pixel_toward(g.module, pointer, hundreds * 100, 106).luminance(), 150);
    if (hundreds < 10) {
      EXPECT_GT(dial_pixel_toward(g.module, pointer, hundreds * 100 + 50, 116).luminance(), 120);
      for (double between : {25.0, 75.0})
        EXPECT_LT(dial_pixel_toward(g.module, pointer, hundreds * 100 + between, 116).luminance(), 60);
    }
  }
}

namespace {

int brightness(const host::Rgba& p) { return (p.r + p.g + p.b) / 3; }

int brightest_along(const host::Image& image, PIXPOINT pivot, double degrees, double from, double to) {
  int best = 0;
  const double a = degrees * std::numbers::pi / 180;
  for (double r = from; r <= to; r += 0.5)
    best = std::max(best, brightness(image.pixel(static_cast<int>(std::floor(pivot.x + 0.5 + r * std::cos(a))),
                                                 static_cast<int>(std::floor(pivot.y + 0.5 + r * std::sin(a))))));
  return best;
}

}  // namespace

// Drawn at rest, low, middle and high, the pointer lies along its own
// value's direction and along none of the others.
TEST(BrisaFuelFlow, DrawnPointerOnItsNumber) {
  const double flows[] = {0, 150, 550, 950};
  LoadedGauge g("brisa_fuel_flow");
  host::Renderer renderer(g.module);
  std::vector<host::Image> images;
  std::vector<double> angles;
  for (double pounds : flows) {
    g.cycle_with({{FUEL_FLOW, pounds}});
    images.push_back(renderer.render(g.instance));
    angles.push_back(g.element(POINTER).angle);
  }
  for (std::size_t i = 0; i < images.size(); ++i)
    for (std::size_t j = 0; j < images.size(); ++j) {
      SCOPED_TRACE(::testing::Message() << flows[i] << " lb drawn, looking toward " << flows[j] << " lb");
      // Between the numerals and the marks.
      const int seen = brightest_along(images[i], DIAL_CENTRE, angles[j], 99, 101);
      if (i == j) {
        EXPECT_GT(seen, 180);
      } else {
        EXPECT_LT(seen, 100);
      }
    }
}

TEST(BrisaFuelFlow, GoldenAt550Pounds) {
  LoadedGauge g("brisa_fuel_flow");
  host::Renderer renderer(g.module);
  g.cycle_with({{FUEL_FLOW, 550}});
  testing_support::expect_matches_golden(renderer.render(g.instance), "brisa_fuel_flow_550.png");
}
