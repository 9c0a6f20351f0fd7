/*
 * Feeds chosen token readings to the airspeed gauge, runs a cycle and compares the resulting
 * needle values and angles with figures written out here. One shared table describes the three
 * needles, so the same checks run over each of them in its own units and about its own pivot.
 * Other tests compare the stored records, the events sent by the knob and the drawn bitmaps. Each
 * test loads its own gauge, and a reading has to go through a cycle before its value or angle is
 * looked at.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "gauge_test_support.h"
#include "placement.h"

using testing_support::LoadedGauge;
using testing_support::luminance;

namespace {

constexpr ID RED_POINTER_SPEED = 63;  // 1/128 knot
constexpr ID INDICATED_AIRSPEED = 61;
constexpr ID MARKER_SPEED = 116;
// Events the knob has to send; the probe test repeats 65897 as a plain number.
constexpr ID KEY_MARKER_SPEED_UP = 65896;
constexpr ID KEY_MARKER_SPEED_DOWN = 65897;

// Places in the element chain, where 0 is the background. A needle inserted in the chain shifts
// those behind it.
constexpr std::size_t RED_POINTER = 1, MAIN_POINTER = 2, SPEED_MARKER = 3;

// A speed and the dial pixel the needle aims at there, seen from that needle's own position.
struct Mark {
  double knots;
  PIXPOINT pixel;
};

struct Pointer {
  std::size_t element;
  ID token;
  // Turns knots into token units: the red pointer's token gets 12800 for 100 knots. Needle values
  // are in knots after the callback, so they are compared without this factor.
  double units_per_knot;
  std::vector<Mark> table;
};

// Points stand in stored order, because each table is also compared with the gauge's own. The
// tables differ in their speeds as well as their pixels: only the main pointer has a point at 50
// and only the marker one at 250.
const Pointer pointers[] = {
    {RED_POINTER,
     RED_POINTER_SPEED,
     128,
     {{0, {175, 58}},
      {100, {239, 91}},
      {200, {276, 176}},
      {300, {231, 257}},
      {400, {135, 278}},
      {500, {70, 201}},
      {600, {89, 108}},
      {650, {124, 69}}}},
    {MAIN_POINTER,
     INDICATED_AIRSPEED,
     1,
     {{0, {175, 60}},
      {50, {195, 65}},
      {100, {239, 91}},
      {200, {280, 176}},
      {300, {231, 257}},
      {400, {134, 281}},
      {500, {73, 200}},
      {600, {92, 110}},
      {650, {126, 73}}}},
    {SPEED_MARKER,
     MARKER_SPEED,
     1,
     {{0, {175, 58}},
      {100, {240, 91}},
      {200, {287, 175}},
      {250, {270, 225}},
      {300, {232, 259}},
      {600, {93, 111}},
      {650, {126, 73}}}},
};

// Valid for 1 to 3 only: element 0 is a static image, a record of another type.
const ELEMENT_NEEDLE& needle_record(const LoadedGauge& g, std::size_t index) { return g.record<ELEMENT_NEEDLE>(index); }

}  // namespace

TEST(BrisaAirspeed, ElementChainAsDeclared) {
  LoadedGauge g("brisa_airspeed");
  testing_support::expect_element_chain(g.module, {
                                                      {ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, IMAGE_LUMINOUS_DIAL},
                                                      {ELEMENT_TYPE_NEEDLE, 0x1100, {173, 173}, {41, 16}, IMAGE_LUMINOUS_DIAL},
                                                      {ELEMENT_TYPE_NEEDLE, 0x1200, {173, 173}, {84, 16}, IMAGE_LUMINOUS_DIAL},
                                                      {ELEMENT_TYPE_NEEDLE, 0x1300, {170, 170}, {2, 5}, IMAGE_LUMINOUS_DIAL},
                                                  });
  // The chain above is compared before any cycle, with the flags as declared; the flags below are
  // those of a gauge that has run.
  g.cycle_with({});
  EXPECT_EQ(g.element(0).element->image_flags, 0x4083u);
  for (const Pointer& p : pointers) {
    EXPECT_EQ(needle_record(g, p.element).source_var.id, p.token);
    EXPECT_EQ(needle_record(g, p.element).max_degrees_per_tick, 0.0);
    // The needles carry one bit more than the background, 0x4. The probe test expects the same
    // number in decimal, 16519.
    EXPECT_EQ(g.element(p.element).element->image_flags, 0x4087u) << p.element;
  }
}

// Every calibration point, in its stored order, and the pointer on it when
// its token reads that speed.
TEST(BrisaAirspeed, EachPointerOnEveryMarkOfItsTable) {
  for (const Pointer& p : pointers) {
    LoadedGauge g("brisa_airspeed");
    SCOPED_TRACE(p.element);
    const ELEMENT_NEEDLE& record = needle_record(g, p.element);
    std::vector<testing_support::TableEntry> table;
    for (const Mark& mark : p.table) table.push_back({mark.pixel.x, mark.pixel.y, mark.knots});
    testing_support::expect_calibration_table(record, table);
    for (const Mark& mark : p.table) {
      g.cycle_with({{p.token, mark.knots * p.units_per_knot}});
      // Exact equality holds for the red pointer too: its factor 1/128 is a power of two, so 83200
      // units come back as exactly 650.
      EXPECT_EQ(g.element(p.element).values[0], mark.knots);
      // The direction is taken from the record's own position, since the marker turns about (170,
      // 170) and the other two about (173, 173).
      EXPECT_NEAR(g.element(p.element).angle, host::screen_direction(record.header.position, mark.pixel), 1e-9)
          << p.element << " at " << mark.knots;
    }
  }
}

TEST(BrisaAirspeed, RedAndMainPointersHeldToTheDialMarkerNot) {
  const double nan = std::nan("");
  struct Case {
    double red_units, main_knots, marker_knots;
    double red, main, marker;
  };
  // The red column is in 1/128 knot: 12800 is 100 knots, 64 is half a knot, and 128 * 700 is cut
  // to 650. The marker's callback passes values on as they are, so -20 and 1e6 stay.
  const Case cases[] = {
      {12800, 250, 250, 100, 250, 250},
      {128 * 700, 700, 700, 650, 650, 700},
      {128 * 650, 650, 650, 650, 650, 650},
      {0, 0, 0, 0, 0, 0},
      {-1, -5, -20, 0, 0, -20},
      {64, 0.5, 1e6, 0.5, 0.5, 1e6},
      {1e12, 1e12, -1e12, 650, 650, -1e12},
  };
  for (const Case& c : cases) {
    LoadedGauge g("brisa_airspeed");
    // All three tokens are set in the same cycle, mostly to different speeds, so a needle reading
    // its neighbour's token would show up.
    g.cycle_with({{RED_POINTER_SPEED, c.red_units}, {INDICATED_AIRSPEED, c.main_knots}, {MARKER_SPEED, c.marker_knots}});
    EXPECT_EQ(g.element(RED_POINTER).values[0], c.red) << c.red_units;
    EXPECT_EQ(g.element(MAIN_POINTER).values[0], c.main) << c.main_knots;
    EXPECT_EQ(g.element(SPEED_MARKER).values[0], c.marker) << c.marker_knots;
  }
  // Not a number fails both limits and passes; the panel then shows the
  // pointer on the first mark.
  LoadedGauge g("brisa_airspeed");
  g.cycle_with({{RED_POINTER_SPEED, nan}, {INDICATED_AIRSPEED, nan}, {MARKER_SPEED, nan}});
  for (std::size_t i : {RED_POINTER, MAIN_POINTER, SPEED_MARKER}) EXPECT_TRUE(std::isnan(g.element(i).values[0])) << i;
}

TEST(BrisaAirspeed, PointersStopAtTheEndsOfTheDialWhileTheMarkerSweepsOn) {
  LoadedGauge g("brisa_airspeed");
  g.cycle_with({{RED_POINTER_SPEED, 128 * 900}, {INDICATED_AIRSPEED, 900}, {MARKER_SPEED, 900}});
  EXPECT_NEAR(g.element(RED_POINTER).angle, host::screen_direction({173, 173}, {124, 69}), 1e-9);
  EXPECT_NEAR(g.element(MAIN_POINTER).angle, host::screen_direction({173, 173}, {126, 73}), 1e-9);
  const double at600 = host::screen_direction({170, 170}, {93, 111});
  const double at650 = host::screen_direction({170, 170}, {126, 73});
  // Past the table the marker goes on at the rate of the last step, 600 to 650. 900 lies 250 knots
  // beyond, five such steps, and the sum is brought back into the range of a direction before
  // comparing.
  EXPECT_NEAR(g.element(SPEED_MARKER).angle, host::normalized_degrees(at650 + 5 * (at650 - at600)), 1e-9);

  // Between 300 and 600 the marker has no points of its own: halfway in speed
  // is halfway in angle.
  g.cycle_with({{MARKER_SPEED, 450}});
  // A plain average gives the middle only while the sweep from 300 to 600 does not pass the point
  // where angles wrap round.
  const double at300 = host::screen_direction({170, 170}, {232, 259});
  EXPECT_NEAR(g.element(SPEED_MARKER).angle, (at300 + at600) / 2, 1e-9);
}

TEST(BrisaAirspeed, MouseAreasAsStored) {
  LoadedGauge g("brisa_airspeed");
  testing_support::expect_mouse_list(g.module, "Airspeed",
                                     {
                                         {{30, 264, 35, 65}, CURSOR_UPARROW, MOUSE_CLICK_REPEAT},
                                         {{0, 263, 26, 65}, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT},
                                     });
}

TEST(BrisaAirspeed, KnobHalvesStepTheMarker) {
  // Boxes are x, y, width, height, so {30, 264, 35, 65} covers columns 30 to 64 and rows 264 to
  // 328: (64, 328) is the last pixel inside, 65 and 329 are outside. The left half starts and ends
  // one row higher, so row 328 is already outside it. A 0 expects no event.
  testing_support::expect_clicks("brisa_airspeed", {
      {30, 264, KEY_MARKER_SPEED_UP},   {64, 328, KEY_MARKER_SPEED_UP},   {45, 300, KEY_MARKER_SPEED_UP},
      {0, 263, KEY_MARKER_SPEED_DOWN},  {25, 327, KEY_MARKER_SPEED_DOWN}, {12, 300, KEY_MARKER_SPEED_DOWN},
      {26, 300, 0},  // the gap between the halves
      {29, 300, 0},          {65, 300, 0},          {45, 263, 0},
      {45, 329, 0},          {12, 262, 0},          {12, 328, 0},
      {173, 173, 0},
  });
}

TEST(BrisaAirspeed, HoldingTheKnobRepeats) {
  // Both points lie well inside their halves, so only the repeating is tested, not the edges.
  testing_support::expect_hold_repeats("brisa_airspeed", 45, 300, KEY_MARKER_SPEED_UP);
  testing_support::expect_hold_repeats("brisa_airspeed", 12, 300, KEY_MARKER_SPEED_DOWN);
}

TEST(BrisaAirspeed, ProbeShowsThePointers) {
  // 89600 units are 700 knots, held to 650; -5 is raised to 0; the marker's 720 stays. Holding on
  // the left half has to give the down event twice.
  const auto document = testing_support::probe(
      "brisa_airspeed", {"--set", "63=89600", "--set", "61=-5", "--set", "116=720", "--hold", "12,300,1"});
  testing_support::expect_includes(document, {{"gauge", "brisa_airspeed"},
                                              {"size", {332, 334}},
                                              {"tooltip", "Airspeed"},
                                              {"key_events", {{{"event", 65897}, {"value", 0}}, {{"event", 65897}, {"value", 0}}}}});
  const auto needles = testing_support::elements_of_kind(document, "needle");
  // Stops the test here on a wrong count, as the loop below would otherwise index past the
  // expected entries.
  ASSERT_EQ(needles.size(), 3u);
  // In chain order, with bitmap numbers in decimal: 4352 is 0x1100, 4608 is 0x1200 and 4864 is
  // 0x1300.
  const nlohmann::json expected[] = {
      {{"resource", 4352}, {"position", {173, 173}}, {"offset", {41, 16}}, {"flags", 16519}, {"visible", true}, {"value", 650}},
      {{"resource", 4608}, {"position", {173, 173}}, {"offset", {84, 16}}, {"flags", 16519}, {"visible", true}, {"value", 0}},
      {{"resource", 4864}, {"position", {170, 170}}, {"offset", {2, 5}}, {"flags", 16519}, {"visible", true}, {"value", 720}},
  };
  for (std::size_t i = 0; i < needles.size(); ++i) testing_support::expect_includes(needles[i], expected[i], "needle " + std::to_string(i));
}

TEST(BrisaAirspeedArt, BitmapsAtTheirSizesPointingRight) {
  LoadedGauge g("brisa_airspeed");
  struct Expected {
    ID id;
    int width, height;
    PIXPOINT pivot;
    int drawn_from;  // first column drawn along the pivot row
  };
  // The start columns follow from the artwork. The red disc, radius 10, is centred 28 px behind
  // pivot column 41 and begins at about column 4. The main pointer's ring hole, radius 7, is
  // centred 71 px behind column 84, so the solid part starts at 21. The marker's bar begins 111 px
  // out from column 2.
  for (const Expected& e : {Expected{0x1100, 153, 27, {41, 16}, 4}, {0x1200, 200, 29, {84, 16}, 21},
                            {0x1300, 130, 12, {2, 5}, 113}}) {
    testing_support::expect_bitmap_extents(g.module, {{e.id, e.width, e.height}});
    const host::Bitmap* bitmap = g.module.bitmap(e.id);
    // The pixels are read through this pointer, so a missing bitmap has to end the test first.
    ASSERT_NE(bitmap, nullptr) << e.id;
    // Solid out to the tip along the pivot row (past the main pointer's ring).
    for (int x = e.drawn_from; x < e.width - 2; ++x) EXPECT_NE(bitmap->at(x, e.pivot.y), 0u) << e.id << " at " << x;
    // The corners have to stay clear, or a filled box would turn with the pointer and cover the
    // dial.
    EXPECT_EQ(bitmap->at(0, 0), 0u);
    EXPECT_EQ(bitmap->at(e.width - 1, 0), 0u);
  }
  // The marker is only its bar at the rim: the strip up to it is transparent.
  const host::Bitmap& marker = *g.module.bitmap(0x1300);
  // Stops at column 109, a few short of the bar, so its soft edge cannot fail the check.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 110; ++x) EXPECT_EQ(marker.at(x, y), 0u) << x << "," << y;
  testing_support::expect_bitmap_extents(g.module, {{0x100, 332, 334}});
}

// Light marks where the main pointer shows every 50 knots and every 10
// between 50 and 300, dark dial between them, and the red band from 600 to 650.
TEST(BrisaAirspeedArt, GraduationWhereTheMainPointerPoints) {
  LoadedGauge g("brisa_airspeed");
  const ELEMENT_NEEDLE& main_pointer = needle_record(g, MAIN_POINTER);
  std::vector<double> every_fifty, every_ten, between_tens;
  for (int knots = 0; knots <= 600; knots += 50) every_fifty.push_back(knots);
  for (int knots = 60; knots < 300; knots += 10) every_ten.push_back(knots), between_tens.push_back(knots + 5);
  // Radius 110 meets only the long marks (106 to 132); the minor ones start at 120. All the speeds
  // in the second list lie between marks.
  testing_support::expect_marks_toward(g.module, main_pointer, 110, every_fifty, {75.0, 125.0, 250.0 + 25, 312.5, 437.5});
  // Radius 126 crosses long and minor marks alike, so 100, 150, 200 and 250 can stay among the
  // tens.
  testing_support::expect_marks_toward(g.module, main_pointer, 126, every_ten, between_tens);
  // Both speeds keep clear of the white marks at 600, 625 and 650, which are drawn over the band;
  // radius 127 lies within its 123 to 132.
  for (double knots : {610.0, 640.0}) {
    const testing_support::Colour red = testing_support::dial_pixel_toward(g.module, main_pointer, knots, 127);
    EXPECT_GT(red.r, 150) << knots;
    EXPECT_LT(red.g, 90) << knots;
  }
}
