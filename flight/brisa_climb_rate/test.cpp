// The vertical speed indicator: its records, the pointer's unequal limits
// over the sixteen-point scale, and the OFF flag on the supply.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "gauge_test_support.h"

using testing_support::LoadedGauge;
using testing_support::run_host;

namespace {

// Token numbers are written out here rather than taken from layout.h, so a wrong edit to the
// layout makes these tests fail instead of moving along with it.
constexpr ID VERTICAL_SPEED = 556;
constexpr ID SUPPLY_LEVEL = 626;
constexpr ID SUPPLY_SWITCH = 364;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
// The same point as the pointer's position in the record; expected angles are measured from it, so
// the two must agree.
constexpr PIXPOINT DIAL_CENTRE{174, 174};

using Point = testing_support::TableEntry;
// In the order of the gauge's own table: climb from 0 upward, then descent from -500 downward, so
// the values are not sorted. The mark test at the end walks the same list.
const std::vector<Point> scale = {
    {61, 174, 0},       {69, 134, 500},     {90, 99, 1000},     {150, 66, 2000},
    {201, 69, 3000},    {244, 91, 4000},    {270, 120, 5000},   {282, 157, 15000},
    {70, 214, -500},    {88, 251, -1000},   {114, 276, -1500},  {151, 281, -2000},
    {201, 281, -3000},  {244, 257, -4000},  {268, 228, -5000},  {283, 192, -15000},
};

// The numbers are places in the element chain: 0 is the dial, 1 the pointer, 2 the flag. The
// record type asked for must fit the element at that place, so reordering the chain means changing
// these and the literal indices below.
const ELEMENT_NEEDLE& pointer_of(const LoadedGauge& g) { return g.record<ELEMENT_NEEDLE>(1); }
const ELEMENT_ICON& flag_of(const LoadedGauge& g) { return g.record<ELEMENT_ICON>(2); }

// Expected angles come from the pixel a mark stands on, so no test has to state degrees.
double direction_to(int x, int y) { return host::screen_direction(DIAL_CENTRE, {x, y}); }

}  // namespace

TEST(BrisaClimbRate, ElementChainAsDeclared) {
  LoadedGauge g("brisa_climb_rate");
  EXPECT_STREQ(g.module.header().gauge_name, "brisa_climb_rate");
  // The flag is drawn over the pointer and ends the chain.
  testing_support::expect_element_chain(g.module, {
                                                      {ELEMENT_TYPE_STATIC_IMAGE, 0x1300, {0, 0}, {0, 0}, IMAGE_DIAL},
                                                      {ELEMENT_TYPE_NEEDLE, 0x1400, {174, 174}, {44, 14}, IMAGE_DIAL},
                                                      {ELEMENT_TYPE_ICON, 0x1200, {75, 58}, {0, 0}, IMAGE_DIAL},
                                                  });
  const ELEMENT_NEEDLE& pointer = pointer_of(g);
  EXPECT_EQ(pointer.source_var.id, VERTICAL_SPEED);
  EXPECT_EQ(pointer.max_degrees_per_tick, 0.0);
  testing_support::expect_calibration_table(pointer, scale);

  testing_support::expect_icon_record(flag_of(g), 0);

  testing_support::expect_bitmap_extents(g.module, {{0x1300, 332, 334}, {0x1400, 147, 23}, {0x1200, 68, 30}});
  // 0x1201 is the flag's bitmap number plus one, where image 1 would be.
  EXPECT_EQ(g.module.bitmap(0x1201), nullptr) << "the flag's second image is declared, not carried";
}

TEST(BrisaClimbRate, TooltipAndNoClickableArea) {
  // The two points tried are the dial centre and a spot inside the OFF flag, which covers columns
  // 75 to 142 and rows 58 to 87.
  testing_support::expect_nothing_to_click("brisa_climb_rate", "Vertical Speed Indicator", {174, 174}, {100, 70});
}

TEST(BrisaClimbRate, FeetPerMinuteHeldBetweenMinus4000And12000) {
  struct Case {
    double feet_per_second, shown;
  };
  // Input is feet per second, times 60, then limited: 10 gives 600, 250 gives 15,000 and is held
  // at 12,000, -100 gives -6,000 and is held at -4,000. 200 and -200/3 land on the limits
  // themselves, and the infinities end there too.
  const Case cases[] = {
      {0, 0},           {10, 600},        {-50, -3000},     {200, 12000},  {250, 12000},
      {1e6, 12000},     {-100, -4000},    {-1e6, -4000},    {INF, 12000},  {-INF, -4000},
      {-200.0 / 3, -4000},
  };
  // One gauge runs through the whole list, so a value held over from the case before would show.
  LoadedGauge g("brisa_climb_rate");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feet_per_second);
    g.cycle_with({{VERTICAL_SPEED, c.feet_per_second}});
    EXPECT_EQ(g.element(1).values[0], c.shown);
  }
  // A NaN passes through the limit unchanged: neither bound replaces it. The pointer's image flags
  // are still the usual ones after that cycle.
  g.cycle_with({{VERTICAL_SPEED, NaN}});
  EXPECT_TRUE(std::isnan(g.element(1).values[0]));
  EXPECT_EQ(pointer_of(g).header.image_flags, IMAGE_DIAL | IMAGE_USE_BRIGHT);
}

// Descents beyond 4,000 all rest on the -4,000 mark; the -5,000 and -15,000
// marks are never reached.
TEST(BrisaClimbRate, PointerOnItsMarks) {
  struct Case {
    double feet_per_second;
    int x, y;
  };
  // In feet per minute these are 0, 1,000, 3,000, -1,500, -6,000 and -30,000; the last two share
  // the -4,000 mark at (244, 257).
  const Case cases[] = {{0, 61, 174}, {1000.0 / 60, 90, 99}, {50, 201, 69}, {-25, 114, 276}, {-100, 244, 257},
                        {-500, 244, 257}};
  LoadedGauge g("brisa_climb_rate");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feet_per_second);
    g.cycle_with({{VERTICAL_SPEED, c.feet_per_second}});
    EXPECT_NEAR(g.element(1).angle, direction_to(c.x, c.y), 1e-9);
  }
  // 12,000 lies 70 % of the way from the 5,000 mark to the 15,000 mark.
  g.cycle_with({{VERTICAL_SPEED, 250}});
  // The panel interpolates between directions, not between pixel positions. The two marks lie
  // about 29 and 9 degrees above the horizontal on the right, so 12,000 stands near 15 degrees,
  // and the straight interpolation meets no wrap at three o'clock.
  const double from = direction_to(270, 120), to = direction_to(282, 157);
  EXPECT_NEAR(g.element(1).angle, from + 0.7 * (to - from), 1e-9);
}

TEST(BrisaClimbRate, OffFlagShowsWithoutSupply) {
  // Each row gives level, switch and whether the flag is visible. The flag needs both a level
  // below 1 and a switch equal to 0. A NaN fails either comparison and so hides the flag, while a
  // switch of -1 counts as on. The last row follows hidden ones, so the flag has to come back.
  testing_support::expect_off_flag("brisa_climb_rate", 2, 0x1200,
                                   {
                                       {"no supply", 0, 0, true},
                                       {"level just short of 1", 0.99, 0, true},
                                       {"negative level", -5, 0, true},
                                       {"level of exactly 1", 1, 0, false},
                                       {"full level", 24, 0, false},
                                       {"switch on", 0, 1, false},
                                       {"switch reads -1", 0, -1, false},
                                       {"level not a number", NaN, 0, false},
                                       {"switch not a number", 0, NaN, false},
                                       {"flag back after the supply goes", 0.5, 0, true},
                                   });
}

TEST(BrisaClimbRate, OffFlagShowsBeforeTheFirstRefresh) {
  LoadedGauge g("brisa_climb_rate");
  // A level of 1 would hide the flag, but an update pass alone does not read the supply tokens, so
  // the flag still shows. The full cycle refreshes them first and then hides it.
  g.panel.set_token(SUPPLY_LEVEL, 1);
  g.instance.update_pass();
  EXPECT_TRUE(g.element(2).visible);
  g.instance.cycle();
  EXPECT_FALSE(g.element(2).visible);
}

// The host draws the flag's one image and never asks for the second.
TEST(BrisaClimbRate, ProbeShowsPointerAndFlag) {
  struct Case {
    std::vector<std::string> steps;
    nlohmann::json pointer, flag;
  };
  // 4608 is 0x1200 in decimal, the flag's image 0. The first case leaves the supply unset and
  // expects the flag; the last leaves the vertical speed unset and expects a pointer value of 0.
  const Case cases[] = {
      {{"--set", "556=-100"}, {{"value", -4000}}, {{"visible", true}, {"value", 0}, {"image", 0}, {"resource_drawn", 4608}}},
      {{"--set", "626=1", "--set", "556=10"}, {{"value", 600}}, {{"visible", false}}},
      {{"--set", "626=0.99", "--set", "364=0"}, {{"value", 0}}, {{"visible", true}, {"value", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps[1]);
    const auto document = testing_support::probe("brisa_climb_rate", c.steps);
    testing_support::expect_includes(document["elements"][1], c.pointer, "pointer");
    testing_support::expect_includes(document["elements"][2], c.flag, "flag");
  }
}

// The supply bindings belong to the module: a second instance shows what the
// first one's refresh brought in.
TEST(BrisaClimbRate, InstancesShareTheSupply) {
  LoadedGauge g("brisa_climb_rate");
  // Declared after g, so it is destroyed before the module it was built on.
  host::GaugeInstance second(g.module);
  g.cycle_with({{SUPPLY_SWITCH, 1}});
  // Only an update pass, with no refresh of its own: the second instance can know of the switch
  // only through the module's shared bindings.
  second.update_pass();
  EXPECT_FALSE(second.elements().at(2).visible);
}

using testing_support::Colour;
using testing_support::pixel;

TEST(BrisaClimbRate, MarksWhereThePointerStands) {
  LoadedGauge g("brisa_climb_rate");
  // These are scale values in feet per minute, not token values, so the pointer's limits play no
  // part and the marks at -5,000 and -15,000 are checked as well.
  for (const Point& p : scale) testing_support::expect_marks_toward(g.module, pointer_of(g), 114, {p.value});
  // The first list holds values between the table points that must have a mark, the second holds
  // values that must fall in a gap.
  testing_support::expect_marks_toward(g.module, pointer_of(g), 114, {100.0, 1500.0, 6000.0, -100.0, -1250.0, -6000.0},
                                       {50.0, 2250.0, 3750.0, -50.0, -2250.0, -3750.0});

  const host::Bitmap& blade = *g.module.bitmap(0x1400);
  // Row 14 is the pivot's row. The columns run from 10 pixels right of the pivot to 6 short of the
  // bitmap's right edge, so the blade must be bright along its whole axis.
  for (int x = 54; x <= 140; ++x) EXPECT_GT(pixel(blade, x, 14).luminance(), 180) << x;

  // A red flag with white letters, drawn to its edges.
  const host::Bitmap& flag = *g.module.bitmap(0x1200);
  const Colour field = pixel(flag, 5, 15);
  EXPECT_GT(field.r, 180);
  EXPECT_LT(field.g, 80);
  int white = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 68; ++x) {
      const Colour c = pixel(flag, x, y);
      // All three channels must be high, so the red field, with its green below 80, cannot count
      // as lettering.
      white += c.r > 220 && c.g > 220 && c.b > 220;
    }
  EXPECT_GT(white, 80) << "no letters";
  // The middle pixel of each side of the 68 by 30 bitmap.
  for (const auto& [x, y] : {std::pair{34, 0}, std::pair{34, 29}, std::pair{0, 15}, std::pair{67, 15}})
    EXPECT_NE(flag.at(x, y), 0u) << x << "," << y;
}
