// The horizontal situation indicator: card, course pointer, deviation bar and
// heading bug against heading and settings, the glideslope pointer, the two
// knobs, its records and its artwork.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <vector>

#include "drawn_lines.h"
#include "gauge_test_support.h"
#include "placement.h"
#include "render.h"

using testing_support::LoadedGauge;

namespace {

// The probe test passes four of these numbers as text ("81=90", "854=45"), so a change here has to
// be made there too.
constexpr ID HEADING = 81, COURSE = 854, HEADING_BUG = 107, DEVIATION = 40, GLIDESLOPE = 41;
// Zero-based places in the element chain that the Records test lists. Place 0 is the static
// background, and a reordered chain would shift every one of these.
constexpr std::size_t CARD = 1, COURSE_POINTER = 2, DEVIATION_BAR = 3, LUBBER_LINE = 4, GLIDESLOPE_POINTER = 5,
                      BUG = 6;

// These repeat the needle positions in the Records test's chain; the expected angles are taken
// from here, so the two must agree.
constexpr PIXPOINT COURSE_PIVOT{114, 113}, BUG_PIVOT{114, 113};

double towards(PIXPOINT pivot, PIXPOINT point) { return host::screen_direction(pivot, point); }

}  // namespace

TEST(CorvaneNavSituation, CardPointersAndBarFollowHeadingAndSettings) {
  struct Case {
    double heading, course, bug;
    // Each expected value fits 360 + setting - heading, less 360 when the sum is above 359.
    // Heading 90 with course 45 gives 315; heading 1 with course 0 gives 359 and stays; heading
    // 0.5 with course 0 gives 359.5, which becomes -0.5.
    double relative_course, relative_bug;
  };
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
  LoadedGauge g("corvane_nav_situation");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading << " course " << c.course << " bug " << c.bug);
    // One gauge serves all rows, so each row sets all three tokens and nothing carries over from
    // the row before.
    g.cycle_with({{HEADING, c.heading}, {COURSE, c.course}, {HEADING_BUG, c.bug}});
    EXPECT_EQ(g.element(CARD).rotation, c.heading);
    EXPECT_EQ(g.element(COURSE_POINTER).values[0], c.relative_course);
    // The third value of a sprite drives its rotation. The bar's record scales it by -1, which is
    // why the rotation below is the negated relative course.
    EXPECT_EQ(g.element(DEVIATION_BAR).values[2], c.relative_course);
    EXPECT_EQ(g.element(DEVIATION_BAR).rotation, -c.relative_course);
    EXPECT_EQ(g.element(BUG).values[0], c.relative_bug);
  }
  // Updates alone must send nothing; only the knobs may.
  EXPECT_TRUE(g.events().empty());
}

TEST(CorvaneNavSituation, PointersStandOnTheirTablePoints) {
  struct Case {
    double heading, course, bug;
    // Table points that the pointers should aim at. Only the direction from the pivot counts, not
    // the distance: {113, 56} lies 57 pixels out, the others 85.
    PIXPOINT course_at, bug_at;
  };
  const Case cases[] = {
      {0, 0, 0, {114, 28}, {114, 28}},         // both at the top
      {300, 30, 30, {199, 113}, {199, 113}},   // both at the right of the card
      {90, 270, 270, {114, 198}, {114, 198}},  // both at the bottom
      {0, 270, 270, {29, 113}, {29, 113}},     // both at the left
      {1, 0, 0, {113, 56}, {113, 56}},         // both a degree short of the top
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
  // Between table points the angle is interpolated, not the position. Relative course 315 is 45
  // past the 270 point, and the next point is 89 past it. The product with the double comes first,
  // so 45 / 89 is never an integer division.
  const double west = towards(COURSE_PIVOT, {29, 113}), north = towards(COURSE_PIVOT, {113, 56});
  EXPECT_NEAR(g.element(COURSE_POINTER).angle, west + (north - west) * 45 / 89, 1e-9);
}

// Measured on the gauge drawn at twice its size: at every course the course
// pointer's line, fitted through its arrowhead and tail, passes over the
// card's marks of the course and of its reciprocal, the deviation bar at
// zero deviation lies on that line, and the heading bug stands on the
// card's mark of the selected heading, each within half a pixel of the
// gauge's own size. A deviation of 38 moves the bar about 10 pixels across.
TEST(CorvaneNavSituation, PointersBarAndBugReadTrueOnTheDrawnCard) {
  using testing_support::across;
  using testing_support::At;
  using testing_support::toward;
  LoadedGauge g("corvane_nav_situation");
  host::Renderer renderer(g.module);
  const host::Bitmap& card_frame = *g.module.bitmap(0x1201);
  // Where the card turns: only where the cuts below are laid.
  const At middle{card_frame.width / 2.0, card_frame.height / 2.0};
  // A negative distance lands on the opposite side of the middle, which is how the tail and the
  // reciprocal mark are reached below.
  const auto at = [&](At direction, double out) {
    return At{middle.x + out * direction.x, middle.y + out * direction.y};
  };
  const auto draw = [&](std::initializer_list<std::pair<ID, double>> tokens) {
    g.cycle_with(tokens);
    return renderer.render(g.instance, {.width = 2 * 229, .height = 2 * 228});
  };
  // Enough for the sums used here, which are never negative: course 315 plus 90 is 405 and becomes
  // 45.
  const auto wrapped = [](double degrees) { return std::fmod(degrees, 360.0); };

  struct Case {
    double heading, course, deviation;
  };
  std::vector<Case> cases;
  // No mark measured lies a few degrees beside the lubber line, which would
  // be taken for part of it.
  for (double heading : {0.0, 122.5, 250.0})
    for (double course = 0; course < 360; course += 45) cases.push_back({heading, course, 0});
  // One deviation to each side, so that a shift taken with the wrong sign would miss the bar's
  // expected place by about 20 pixels.
  cases.push_back({0, 0, 38});
  cases.push_back({250, 135, -38});
  double worst_bar = 0, worst_mark = 0, worst_bug = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading << " course " << c.course << " deviation "
                                    << c.deviation);
    // A quarter turn from the course keeps the bug clear of both the course mark and its
    // reciprocal, which are measured in the same picture.
    const double bug = wrapped(c.course + 90);
    const host::Image image =
        draw({{HEADING, c.heading}, {COURSE, c.course}, {HEADING_BUG, bug}, {DEVIATION, c.deviation}});
    const double bar_shift = g.element(DEVIATION_BAR).shift.dx;
    // The image is twice as large, but giving the gauge's own width keeps the distances and
    // tolerances below in the gauge's own pixels.
    const testing_support::DrawnPicture picture(image, 229);
    // The card's marks of the course and of the bug, as the heading turns them.
    const At course_way = toward(270 + c.course - c.heading), side = across(course_way);
    const At bug_way = toward(270 + bug - c.heading), bug_side = across(bug_way);

    // The pointer's line: its offset to the side, fitted over the arrowhead
    // segment and the tail, as a straight line in the distance along it.
    double n = 0, sum_s = 0, sum_o = 0, sum_ss = 0, sum_so = 0;
    // The samples lie on both sides of the middle and leave out the stretch within 30 pixels of
    // it, where the bar is measured. The long span from -60 to 53 holds the slope steady when the
    // line is extended to the marks at 82.
    for (double s : {43.0, 45.0, 47.0, 49.0, 51.0, 53.0, -40.0, -44.0, -48.0, -52.0, -56.0, -60.0}) {
      const double o = picture.middle_across(at(course_way, s), side, 8, testing_support::yellowness);
      // A missing sample ends the whole test here, since a single NaN would spoil every sum of the
      // fit.
      ASSERT_FALSE(std::isnan(o)) << "no pointer " << s << " pixels along";
      n += 1, sum_s += s, sum_o += o, sum_ss += s * s, sum_so += s * o;
    }
    // Ordinary least squares. The divisor depends only on the distances chosen: they sum to -12
    // and their squares to 29174, so it is 12 * 29174 - 144 = 349944 and cannot be zero.
    const double slope = (n * sum_so - sum_s * sum_o) / (n * sum_ss - sum_s * sum_s);
    const double offset = (sum_o - slope * sum_s) / n;
    const auto line = [&](double s) { return offset + slope * s; };

    for (double s : {-30.0, -20.0, -10.0, 10.0, 20.0, 30.0}) {
      // The search is wider than for the pointer because a deviation of 38 puts the bar about 10
      // pixels off the line.
      const double o = picture.middle_across(at(course_way, s), side, 16, testing_support::yellowness);
      ASSERT_FALSE(std::isnan(o)) << "no bar " << s << " pixels along";
      // What remains after taking away the pointer's line and the intended shift is the bar's
      // error. The shift counts along the same sideways direction because it turns with the bar.
      const double off = o - line(s) - bar_shift;
      EXPECT_LE(std::abs(off), 0.5) << "bar " << s << " pixels along";
      worst_bar = std::max(worst_bar, std::abs(off));
    }
    if (c.deviation == 38) {
      // 38 times the record's scale of -0.26378 is -10.02.
      EXPECT_NEAR(bar_shift, -10, 0.1);
    }

    for (double out : {82.0, -82.0}) {
      // The marks lie beyond the fitted samples, so the line is extended to them: one at the
      // course, one at its reciprocal.
      const double mark = picture.middle_across(at(course_way, out), side, 3.5, testing_support::whiteness);
      ASSERT_FALSE(std::isnan(mark)) << "no mark " << out << " pixels out";
      EXPECT_LE(std::abs(mark - line(out)), 0.5) << "pointer off the card's mark " << out << " pixels out";
      worst_mark = std::max(worst_mark, std::abs(mark - line(out)));
    }

    // The bug over the mark, and that mark alone once the bug has gone round.
    const double bug_middle = picture.middle_across(at(bug_way, 84), bug_side, 7, testing_support::orangeness);
    // Only the bug's token is given; the measurement counts on heading and course staying as drawn
    // before, so that the mark is still at bug_way. Half a turn also keeps the bug off the course
    // line.
    const host::Image without_bug = draw({{HEADING_BUG, wrapped(bug + 180)}});
    const double bug_mark = testing_support::DrawnPicture(without_bug, 229)
                                .middle_across(at(bug_way, 82), bug_side, 3.5, testing_support::whiteness);
    // There is no separate check for a missing bug or mark: NaN compares false, so this
    // expectation fails, and std::max below then keeps the earlier worst value.
    EXPECT_LE(std::abs(bug_middle - bug_mark), 0.5);
    worst_bug = std::max(worst_bug, std::abs(bug_middle - bug_mark));
  }
  // The worst errors go into the test report, to show how much of the half pixel is used even when
  // the test passes.
  RecordProperty("worst_bar_off_pointer", testing::PrintToString(worst_bar));
  RecordProperty("worst_pointer_off_mark", testing::PrintToString(worst_mark));
  RecordProperty("worst_bug_off_mark", testing::PrintToString(worst_bug));
}

TEST(CorvaneNavSituation, DeviationBarAndGlideslopeHaveNoStops) {
  struct Case {
    double deviation, glideslope;
    // A positive deviation moves the bar left, so bar_right is negative: 127 gives -33.5. A
    // positive glideslope moves its pointer down: 28 gives 9. The larger rows continue at the same
    // rates, showing that neither is clamped.
    double bar_right, pointer_down;
  };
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
    g.cycle_with({{DEVIATION, c.deviation}, {GLIDESLOPE, c.glideslope}, {HEADING, 40}, {COURSE, 100}});
    EXPECT_NEAR(g.element(DEVIATION_BAR).shift.dx, c.bar_right, 1e-9);
    // The vertical shift stays 0 although the bar is turned by 60 degrees, because the shift is
    // across the bar itself and not across the screen.
    EXPECT_EQ(g.element(DEVIATION_BAR).shift.dy, 0);
    EXPECT_EQ(g.element(DEVIATION_BAR).rotation, -60);
    EXPECT_EQ(g.element(GLIDESLOPE_POINTER).shift.dx, 0);
    EXPECT_NEAR(g.element(GLIDESLOPE_POINTER).shift.dy, c.pointer_down, 1e-9);
  }
}

TEST(CorvaneNavSituation, KnobsSendTheirEvents) {
  // Each entry is x, y and the expected event, with 0 for none. The points test the first and last
  // pixels of the areas and the ones just outside: an area at 204 that is 25 wide takes 204 to
  // 228, and 203 falls in the gap between two knob areas.
  testing_support::expect_clicks("corvane_nav_situation", {
      {216, 200, 65663}, {204, 178, 65663}, {228, 227, 65663}, {203, 200, 0}, {216, 177, 0},
      {190, 200, 65662}, {181, 178, 65662}, {201, 229, 65662}, {180, 200, 0}, {202, 200, 0}, {190, 177, 0},
      {40, 205, 65879},  {28, 185, 65879},  {51, 226, 65879},  {52, 205, 0},  {40, 184, 0},  {40, 227, 0},
      {12, 205, 65880},  {0, 185, 65880},   {23, 226, 65880},  {24, 205, 0},  {26, 205, 0},  {12, 184, 0},
      {114, 114, 0},     {215, 120, 0},     {115, 30, 0},
  });
  // One point in each of the four areas, all of which are listed with click repeat.
  for (auto [x, y, event] : {testing_support::Click{216, 200, 65663}, {190, 200, 65662}, {40, 205, 65879}, {12, 205, 65880}})
    testing_support::expect_hold_repeats("corvane_nav_situation", x, y, event);
}

TEST(CorvaneNavSituation, Records) {
  LoadedGauge g("corvane_nav_situation");
  g.instance.cycle();
  EXPECT_EQ(g.module.name(), "corvane_nav_situation");
  // The flags after a pass; the icon is never lit.
  testing_support::expect_element_chain(g.module, {
                                                      {ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, 0x83},
                                                      {ELEMENT_TYPE_SPRITE, 0x1200, {0, 0}, {114, 116}, 0x87},
                                                      {ELEMENT_TYPE_NEEDLE, 0x1500, {114, 113}, {64, 52}, 0x87},
                                                      {ELEMENT_TYPE_SPRITE, 0x1600, {0, 0}, {114, 119}, 0x87},
                                                      {ELEMENT_TYPE_ICON, 0x1400, {110, 20}, {0, 0}, 0x83},
                                                      {ELEMENT_TYPE_SLIDER, 0x1800, {206, 115}, {0, 0}, 0x87},
                                                      {ELEMENT_TYPE_NEEDLE, 0x1900, {114, 113}, {1, 7}, 0x87},
                                                  });

  testing_support::expect_sprite_record(g.record<ELEMENT_SPRITE>(CARD), {0, 0}, {0, 0}, {HEADING, 1});
  // The scale is -33.5 / 127. The rotation names no token, only the factor -1; the value it
  // multiplies is the relative course.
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
      {COURSE_POINTER, COURSE, {{114, 28, 0}, {199, 113, 90}, {114, 198, 180}, {29, 113, 270}, {113, 56, 359}}},
      {BUG, HEADING_BUG, {{114, 28, 0}, {199, 113, 90}, {114, 198, 180}, {29, 113, 270}, {113, 56, 359}}},
  };
  for (const Needle& n : needles) {
    // The trace counts elements from one, while the constants count from zero.
    SCOPED_TRACE(n.index + 1);
    const auto& needle = g.record<ELEMENT_NEEDLE>(n.index);
    // The record holds the plain setting; the heading is not part of it, though the value the
    // needle ends up with is relative to the heading.
    EXPECT_EQ(needle.source_var.id, n.token);
    // The pointer tests depend on this zero, as they expect the full angle after a single cycle.
    EXPECT_EQ(needle.max_degrees_per_tick, 0);
    testing_support::expect_calibration_table(needle, n.table);
  }
}

TEST(CorvaneNavSituation, MouseAreaList) {
  LoadedGauge g("corvane_nav_situation");
  // Each box is left, top, width and height. The columns between neighbouring boxes, such as 202
  // and 203, belong to neither.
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
                                                    {0x1201, 229, 227},
                                                    {0x1500, 120, 102},
                                                    {0x1600, 229, 228},
                                                    {0x1601, 229, 227},
                                                    {0x1400, 12, 34},
                                                    {0x1401, 12, 34},
                                                    {0x1800, 12, 11},
                                                    {0x1900, 90, 16}});

  for (ID id : {0x1201u, 0x1601u}) {
    SCOPED_TRACE(id);
    // The box is left, top, right and bottom, with the last column and row included.
    testing_support::expect_pixel_extent(g.module, id, testing_support::window_pixel, {27, 27, 205, 210});
    EXPECT_EQ(g.module.bitmap(id)->at(0, 0), 0u);
    EXPECT_EQ(g.module.bitmap(id)->at(228, 226), 0u);
  }
  EXPECT_EQ(g.module.bitmap(0x1201)->pixels, g.module.bitmap(0x1601)->pixels);
  EXPECT_EQ(g.module.bitmap(0x1400)->pixels, g.module.bitmap(0x1401)->pixels);

  testing_support::expect_pixel_extent(g.module, 0x1600, testing_support::drawn_pixel, {112, 77, 115, 155});
  const testing_support::PixelBox bug = testing_support::pixel_extent(*g.module.bitmap(0x1900), testing_support::drawn_pixel);
  // The bug fills only the last ten columns of its 90-pixel image. With the anchor in column 1 it
  // sits 79 to 88 pixels from the pivot, which is why the drawn-card test looks for it at 84.
  EXPECT_EQ(bug.left, 80);
  EXPECT_EQ(bug.right, 89);
}

TEST(CorvaneNavSituation, ProbeShowsRelativeCourseAndKnobEvents) {
  const std::string gauge = testing_support::module_path("corvane_nav_situation");
  auto document =
      testing_support::probe(gauge, {"--set", "81=90", "--set", "854=45", "--set", "107=0", "--set", "40=-127", "--update"});
  // True if any one element contains all the expected fields, so values listed together must
  // belong to the same element.
  auto has = [&document](const nlohmann::json& expected) {
    for (const auto& element : document["elements"])
      if (testing_support::includes(element, expected)) return true;
    return false;
  };
  EXPECT_TRUE(has({{"values", {0, 0, 90}}, {"shift", {0, 0}}, {"rotation", 90}})) << document.dump();
  EXPECT_TRUE(has({{"value", 315}})) << document.dump();
  EXPECT_TRUE(has({{"values", {-127, 0, 315}}})) << document.dump();
  EXPECT_TRUE(has({{"rotation", -315}})) << document.dump();
  EXPECT_TRUE(has({{"value", 270}})) << document.dump();

  // Holding for 2 gives three events, the press and two repeats, and the single click on the other
  // knob follows them in order.
  document = testing_support::probe(gauge, {"--update", "--hold", "12,205,2", "--click", "190,200"});
  const nlohmann::json down = {{"event", 65880}, {"value", 0}};
  testing_support::expect_includes(document, {{"key_events", {down, down, down, {{"event", 65662}, {"value", 0}}}}});
}
