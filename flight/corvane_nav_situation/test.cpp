// The horizontal situation indicator: card, course pointer, deviation bar and
// heading bug against heading and settings, the glideslope pointer, the two
// knobs, its records and its artwork.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <vector>

#include "gauge_test_support.h"
#include "placement.h"

using testing_support::LoadedGauge;

namespace {

// These numbers are written out here instead of being taken from layout.h, so a changed constant
// there makes a test fail rather than silently moving the expectation along with it.
constexpr ID HEADING = 81, COURSE = 854, HEADING_BUG = 107, DEVIATION = 40, GLIDESLOPE = 41;
// Zero-based positions in the gauge's element chain, in the order the Records test lists it.
// Position 0 is the face image, so inserting or reordering an element shifts these indices.
constexpr std::size_t CARD = 1, COURSE_POINTER = 2, DEVIATION_BAR = 3, LUBBER_LINE = 4, GLIDESLOPE_POINTER = 5,
                      BUG = 6;

// The points on the gauge face about which the two needles turn, not the pivots within their own
// bitmaps, which are {64, 52} and {1, 7}.
constexpr PIXPOINT COURSE_PIVOT{119, 122}, BUG_PIVOT{118, 120};

// Expected angles come from the host's own direction function, so the pointer tests check which
// table point is reached and not the direction formula itself.
double towards(PIXPOINT pivot, PIXPOINT point) { return host::screen_direction(pivot, point); }

}  // namespace

TEST(CorvaneNavSituation, CardPointersAndBarFollowHeadingAndSettings) {
  struct Case {
    double heading, course, bug;
    double relative_course, relative_bug;
  };
  // Each relative value is 360 + setting - heading, less 360 once if the sum is above 359. Heading
  // 0.5 with course 0 gives 359.5 and so -0.5, while heading 0 with course 359.5 gives 719.5 and
  // so 359.5. The result can therefore lie slightly outside the 0 to 359 span of the tables.
  const Case cases[] = {
      {0, 0, 0, 0, 0},             // 360 reduced to 0: both at the top
      {90, 45, 90, 315, 0},
      {10, 10, 10, 0, 0},
      {1, 0, 0, 359, 359},         // exactly 359 stays
      {0, 359.5, 0, 359.5, 0},     // past the last table point
      {0.5, 0, 0.5, -0.5, 0},      // just below the first table point
      {300, 300, 30, 0, 90},
      {180, 0, 90, 180, 270},
      {359, 0, 358, 1, 359},
  };
  // One gauge runs through all the cases, so each must take full effect whatever the previous case
  // left behind.
  LoadedGauge g("corvane_nav_situation");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading << " course " << c.course << " bug " << c.bug);
    g.cycle_with({{HEADING, c.heading}, {COURSE, c.course}, {HEADING_BUG, c.bug}});
    EXPECT_EQ(g.element(CARD).rotation, c.heading);
    EXPECT_EQ(g.element(COURSE_POINTER).values[0], c.relative_course);
    // The third value of a sprite drives its rotation. It holds the relative course, and the scale
    // of -1 turns it into the negative rotation checked next.
    EXPECT_EQ(g.element(DEVIATION_BAR).values[2], c.relative_course);
    EXPECT_EQ(g.element(DEVIATION_BAR).rotation, -c.relative_course);
    EXPECT_EQ(g.element(BUG).values[0], c.relative_bug);
  }
  // Following the settings must not send key events; only the knobs do that.
  EXPECT_TRUE(g.events().empty());
}

TEST(CorvaneNavSituation, PointersStandOnTheirTablePoints) {
  struct Case {
    double heading, course, bug;
    PIXPOINT course_at, bug_at;
  };
  // The rows reach relative values 0, 90, 180, 270 and 359, one for each table point. In the
  // second, 30 - 300 = -270, which becomes 90.
  const Case cases[] = {
      {0, 0, 0, {118, 39}, {118, 37}},
      {300, 30, 30, {202, 122}, {201, 122}},  // both at the right of the card
      {90, 270, 270, {118, 208}, {118, 208}},
      {0, 270, 270, {34, 121}, {34, 121}},
      {1, 0, 0, {117, 38}, {117, 38}},
  };
  LoadedGauge g("corvane_nav_situation");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading << " course " << c.course);
    g.cycle_with({{HEADING, c.heading}, {COURSE, c.course}, {HEADING_BUG, c.bug}});
    EXPECT_NEAR(g.element(COURSE_POINTER).angle, towards(COURSE_PIVOT, c.course_at), 1e-9);
    EXPECT_NEAR(g.element(BUG).angle, towards(BUG_PIVOT, c.bug_at), 1e-9);
  }
  // Heading 90, course 45: 45 of the 89 degrees from the 270 point on to the
  // 359 point, to the upper left.
  g.cycle_with({{HEADING, 90}, {COURSE, 45}});
  const double west = towards(COURSE_PIVOT, {34, 121}), north = towards(COURSE_PIVOT, {117, 38});
  // Between table points the needle interpolates the two directions, not the two pixel positions.
  EXPECT_NEAR(g.element(COURSE_POINTER).angle, west + (north - west) * 45 / 89, 1e-9);
}

TEST(CorvaneNavSituation, DeviationBarAndGlideslopeHaveNoStops) {
  struct Case {
    double deviation, glideslope;
    double bar_right, pointer_down;
  };
  // Values beyond full scale keep growing in proportion: 254 is twice 127 and gives -67, twice
  // -33.5. For the glideslope, 119 * 9 / 28 = 38.25.
  const Case cases[] = {
      {0, 0, 0, 0},
      {127, 28, -33.5, 9},
      {-127, -28, 33.5, -9},
      {254, 119, -67, 38.25},
      {-300, -200, 79.133858267716535, -64.285714285714292},
  };
  LoadedGauge g("corvane_nav_situation");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "deviation " << c.deviation << " glideslope " << c.glideslope);
    // Heading 40 and course 100 hold the relative course at 60, so the bar's rotation stays at
    // -60. Its shift is still purely dx, because it is measured before the rotation is applied.
    g.cycle_with({{DEVIATION, c.deviation}, {GLIDESLOPE, c.glideslope}, {HEADING, 40}, {COURSE, 100}});
    EXPECT_NEAR(g.element(DEVIATION_BAR).shift.dx, c.bar_right, 1e-9);
    EXPECT_EQ(g.element(DEVIATION_BAR).shift.dy, 0);
    EXPECT_EQ(g.element(DEVIATION_BAR).rotation, -60);
    EXPECT_EQ(g.element(GLIDESLOPE_POINTER).shift.dx, 0);
    EXPECT_NEAR(g.element(GLIDESLOPE_POINTER).shift.dy, c.pointer_down, 1e-9);
  }
}

TEST(CorvaneNavSituation, KnobsSendTheirEvents) {
  // Each row is x, y and the expected event, with 0 for none. An area includes its left and top
  // edge but not left + width or top + height: the course up area covers columns 204 to 228 and
  // rows 178 to 227. Columns 202 and 203 belong to neither course half, and 24 to 27 to neither
  // heading half.
  testing_support::expect_clicks("corvane_nav_situation", {
      {216, 200, 65663}, {204, 178, 65663}, {228, 227, 65663}, {203, 200, 0}, {216, 177, 0},
      {190, 200, 65662}, {181, 178, 65662}, {201, 229, 65662}, {180, 200, 0}, {202, 200, 0}, {190, 177, 0},
      {40, 205, 65879},  {28, 185, 65879},  {51, 226, 65879},  {52, 205, 0},  {40, 184, 0},  {40, 227, 0},
      {12, 205, 65880},  {0, 185, 65880},   {23, 226, 65880},  {24, 205, 0},  {26, 205, 0},  {12, 184, 0},
      {114, 114, 0},     {215, 120, 0},     {115, 30, 0},
  });
  // One point inside each of the four areas, since every half must repeat while held.
  for (auto [x, y, event] : {testing_support::Click{216, 200, 65663}, {190, 200, 65662}, {40, 205, 65879}, {12, 205, 65880}})
    testing_support::expect_hold_repeats("corvane_nav_situation", x, y, event);
}

TEST(CorvaneNavSituation, Records) {
  LoadedGauge g("corvane_nav_situation");
  // The element flags expected below are those after a pass, so the cycle has to come before the
  // chain is compared.
  g.instance.cycle();
  EXPECT_EQ(g.module.name(), "corvane_nav_situation");
  // The flags after a pass; the icon is never lit.
  testing_support::expect_element_chain(g.module, {
                                                      {ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, 0x83},
                                                      {ELEMENT_TYPE_SPRITE, 0x1200, {0, 0}, {114, 116}, 0x87},
                                                      {ELEMENT_TYPE_NEEDLE, 0x1500, {119, 122}, {64, 52}, 0x87},
                                                      {ELEMENT_TYPE_SPRITE, 0x1600, {0, 0}, {114, 119}, 0x87},
                                                      {ELEMENT_TYPE_ICON, 0x1400, {110, 20}, {0, 0}, 0x83},
                                                      {ELEMENT_TYPE_SLIDER, 0x1800, {206, 115}, {0, 0}, 0x87},
                                                      {ELEMENT_TYPE_NEEDLE, 0x1900, {118, 120}, {1, 7}, 0x87},
                                                  });

  testing_support::expect_sprite_record(g.record<ELEMENT_SPRITE>(CARD), {0, 0}, {0, 0}, {HEADING, 1});
  // The rotation names no variable, only the scale of -1; the relative course seen in its third
  // value is supplied by the gauge.
  testing_support::expect_sprite_record(g.record<ELEMENT_SPRITE>(DEVIATION_BAR), {DEVIATION, -0.263779527559055},
                                        {0, 0}, {0, -1});
  testing_support::expect_slider_record(g.record<ELEMENT_SLIDER>(GLIDESLOPE_POINTER), {0, 0},
                                        {GLIDESLOPE, 0.321428571428571});
  testing_support::expect_icon_record(g.record<ELEMENT_ICON>(LUBBER_LINE), 0);
  EXPECT_EQ(g.element(LUBBER_LINE).resource_drawn, 0x1400u);

  struct Needle {
    std::size_t index;
    ID token;
    std::vector<testing_support::TableEntry> table;
  };
  const Needle needles[] = {
      {COURSE_POINTER, COURSE, {{118, 39, 0}, {202, 122, 90}, {118, 208, 180}, {34, 121, 270}, {117, 38, 359}}},
      {BUG, HEADING_BUG, {{118, 37, 0}, {201, 122, 90}, {118, 208, 180}, {34, 121, 270}, {117, 38, 359}}},
  };
  for (const Needle& n : needles) {
    SCOPED_TRACE(n.index + 1);
    const auto& needle = g.record<ELEMENT_NEEDLE>(n.index);
    // The needle names the absolute setting as its source, although its table is entered with the
    // setting relative to the heading.
    EXPECT_EQ(needle.source_var.id, n.token);
    // Zero leaves the movement undamped, which the angle tests rely on when they expect the final
    // position at once.
    EXPECT_EQ(needle.max_degrees_per_tick, 0);
    testing_support::expect_calibration_table(needle, n.table);
  }
}

TEST(CorvaneNavSituation, MouseAreaList) {
  LoadedGauge g("corvane_nav_situation");
  // The repeat flag on each area is what the hold checks in KnobsSendTheirEvents depend on.
  testing_support::expect_mouse_list(g.module, "Horizontal Situation Indicator",
                                     {
                                         {{204, 178, 25, 50}, CURSOR_UPARROW, MOUSE_CLICK_REPEAT},
                                         {{181, 178, 21, 52}, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT},
                                         {{28, 185, 24, 42}, CURSOR_UPARROW, MOUSE_CLICK_REPEAT},
                                         {{0, 185, 24, 42}, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT},
                                     });
}

TEST(CorvaneNavSituation, ArtworkSizesAndWindows) {
  LoadedGauge g("corvane_nav_situation");
  testing_support::expect_bitmap_extents(g.module, {{0x100, 229, 228},
                                                    {0x1200, 229, 228},
                                                    {0x1201, 229, 228},
                                                    {0x1500, 120, 102},
                                                    {0x1600, 229, 228},
                                                    {0x1601, 229, 228},
                                                    {0x1400, 12, 34},
                                                    {0x1401, 12, 34},
                                                    {0x1800, 12, 11},
                                                    {0x1900, 90, 16}});

  for (ID id : {0x1201u, 0x1601u}) {
    SCOPED_TRACE(id);
    testing_support::expect_pixel_extent(g.module, id, testing_support::window_pixel, {27, 27, 205, 210});
    EXPECT_EQ(g.module.bitmap(id)->at(0, 0), 0u);
    EXPECT_EQ(g.module.bitmap(id)->at(228, 227), 0u);
  }
  // The card and the deviation bar must be cut off by the same window, so their frame images have
  // to match pixel for pixel.
  EXPECT_EQ(g.module.bitmap(0x1201)->pixels, g.module.bitmap(0x1601)->pixels);
  EXPECT_EQ(g.module.bitmap(0x1400)->pixels, g.module.bitmap(0x1401)->pixels);

  testing_support::expect_pixel_extent(g.module, 0x1600, testing_support::drawn_pixel, {114, 77, 118, 155});
  const testing_support::PixelBox bug = testing_support::pixel_extent(*g.module.bitmap(0x1900), testing_support::drawn_pixel);
  // Only the last ten of the 90 columns are drawn. With the pivot at column 1 the marker lies 79
  // to 88 pixels out, around the table's radius of about 83.
  EXPECT_EQ(bug.left, 80);
  EXPECT_EQ(bug.right, 89);
}

TEST(CorvaneNavSituation, ProbeShowsRelativeCourseAndKnobEvents) {
  const std::string gauge = testing_support::module_path("corvane_nav_situation");
  auto document =
      testing_support::probe(gauge, {"--set", "81=90", "--set", "854=45", "--set", "107=0", "--set", "40=-127", "--update"});
  // Passes if any one element matches, so neither element order nor index is checked. It captures
  // the document by reference and would search the new one after the reassignment below.
  auto has = [&document](const nlohmann::json& expected) {
    for (const auto& element : document["elements"])
      if (testing_support::includes(element, expected)) return true;
    return false;
  };
  EXPECT_TRUE(has({{"values", {0, 0, 90}}, {"shift", {0, 0}}, {"rotation", 90}})) << document.dump();
  EXPECT_TRUE(has({{"value", 315}})) << document.dump();
  // The first value is the raw deviation of -127, before scaling to pixels.
  EXPECT_TRUE(has({{"values", {-127, 0, 315}}})) << document.dump();
  EXPECT_TRUE(has({{"rotation", -315}})) << document.dump();
  EXPECT_TRUE(has({{"value", 270}})) << document.dump();

  document = testing_support::probe(gauge, {"--update", "--hold", "12,205,2", "--click", "190,200"});
  const nlohmann::json down = {{"event", 65880}, {"value", 0}};
  // Holding for 2 yields three heading down events, the press and two repeats, followed by the
  // single course down event from the click.
  testing_support::expect_includes(document, {{"key_events", {down, down, down, {{"event", 65662}, {"value", 0}}}}});
}
