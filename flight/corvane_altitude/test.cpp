/*
 * Checks the altimeter from its stored records through to its drawn pixels. Most tests load the
 * gauge by name, feed it token values with cycle_with, and read back the value, angle or text of
 * an element by its place in the chain. The click, hold and probe tests pass the gauge's name to a
 * helper instead. The artwork tests compare the bitmaps with the needle's own calibration table
 * and with a rendered frame, so painted marks and windows cannot drift from what the records draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "gauge_test_support.h"
#include "placement.h"
#include "render.h"

using testing_support::LoadedGauge;
using testing_support::luminance;

namespace {

// Written out here instead of taken from layout.h, so a changed number there fails a test until it
// is changed here too.
constexpr ID ALTITUDE = 74;
constexpr ID SETTING_HECTOPASCALS = 75;
constexpr ID SETTING_INCHES = 76;
constexpr ID KEY_BAROMETRIC_SETTING_UP = 65883;
constexpr ID KEY_BAROMETRIC_SETTING_DOWN = 65884;

// Places in the element chain, where 0 is the background; putting a record in between shifts the
// ones after it.
constexpr std::size_t POINTER = 1, COUNTER = 2, HECTOPASCAL_WINDOW = 3, INCHES_WINDOW = 4;

}  // namespace

TEST(CorvaneAltitude, ElementChainAsDeclared) {
  LoadedGauge g("corvane_altitude");
  testing_support::expect_element_chain(g.module, {
                                                      {ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, IMAGE_DIAL},
                                                      {ELEMENT_TYPE_NEEDLE, 0x1100, {162, 162}, {1, 11}, IMAGE_DIAL},
                                                      {ELEMENT_TYPE_STRING, NO_RESOURCE, {103, 102}, {0, 0}, IMAGE_DIAL},
                                                      {ELEMENT_TYPE_STRING, NO_RESOURCE, {90, 204}, {0, 0}, IMAGE_DIAL},
                                                      {ELEMENT_TYPE_STRING, NO_RESOURCE, {173, 204}, {0, 0}, IMAGE_DIAL},
                                                  });
  // Indexed by place in the chain, so the 0 in front only fills the background's slot and lets
  // tokens[b.element] line up.
  const ID tokens[] = {0, ALTITUDE, ALTITUDE, SETTING_HECTOPASCALS, SETTING_INCHES};

  const auto& pointer = g.record<ELEMENT_NEEDLE>(POINTER);
  EXPECT_EQ(pointer.source_var.id, ALTITUDE);
  EXPECT_EQ(pointer.max_degrees_per_tick, 0.0);
  testing_support::expect_calibration_table(pointer, {{162, 57, 0.0}, {162, 280, 500.0}});

  struct Box {
    std::size_t element;
    SINT32 width, height;
  };
  for (const Box& b : {Box{COUNTER, 209, 55}, {HECTOPASCAL_WINDOW, 222, 27}, {INCHES_WINDOW, 139, 27}}) {
    SCOPED_TRACE(b.element);
    testing_support::expect_string_record(g.record<ELEMENT_STRING>(b.element),
                                          {tokens[b.element], {b.width, b.height}, 0xFFFFFF, "Courier New", 600});
  }
}

TEST(CorvaneAltitude, CountersPrintTheSettingAndAltitude) {
  struct Case {
    double feet, hectopascals, inches;
    const char *counter, *hectopascal_text, *inches_text;
  };
  // Rounding and padding at their edges: 1012.6 rounds up to 1013, -12.3 keeps its sign within the
  // five characters, and 99999.6 rounds into a sixth digit. Expecting 28.06 for 28.055 pins that
  // the number is narrowed to single precision before it is printed, since the double would round
  // to 28.05.
  const Case cases[] = {
      {350, 1013, 29.92, "00350", "1013", "29.92"},
      {12500, 1013.25, 30.12, "12500", "1013", "30.12"},
      {123.4, 1012.6, 29.9, "00123", "1013", "29.90"},
      {-50, 950, 28.055, "-0050", "950", "28.06"},  // 28.055 is 28.05499... in double, 28.05500... in single
      {-12.3, 0, 0, "-0012", "0", "0.00"},
      {100000, 1050, 31, "100000", "1050", "31.00"},
      {99999.6, 1013, 29.92, "100000", "1013", "29.92"},
  };
  for (const Case& c : cases) {
    LoadedGauge g("corvane_altitude");
    g.cycle_with({{ALTITUDE, c.feet}, {SETTING_HECTOPASCALS, c.hectopascals}, {SETTING_INCHES, c.inches}});
    EXPECT_EQ(g.element(COUNTER).text, c.counter) << c.feet;
    EXPECT_EQ(g.element(HECTOPASCAL_WINDOW).text, c.hectopascal_text) << c.hectopascals;
    EXPECT_EQ(g.element(INCHES_WINDOW).text, c.inches_text) << c.inches;
    for (std::size_t i : {COUNTER, HECTOPASCAL_WINDOW, INCHES_WINDOW}) {
      // A text element delivers its result in text alone; its numeric value stays 0 whatever the
      // token reads.
      EXPECT_EQ(g.element(i).values[0], 0.0);
      EXPECT_EQ(g.element(i).element->image_flags, 0x87u);
    }
  }
}

TEST(CorvaneAltitude, PointerGoesRoundBeyondItsTable) {
  // 0 ft straight up, 500 ft straight down: a thousand feet turn the pointer
  // once round, so it stays on its numbers at any height.
  struct Case {
    double feet, angle;
  };
  // Angles run clockwise on the screen with 270 straight up, so the expected angle is 270 + 0.36 *
  // feet, less whole turns. For 37,850 ft that is 270 + 13,626 = 13,896, and taking off 38 turns
  // leaves 216. The high rows matter most: half a degree of error per 500 ft would grow to about
  // 37 degrees there.
  const Case cases[] = {
      {0, 270},
      {500, 90},
      {250, 0},
      {750, 180},
      {1000, 270},
      {10350, 36},  // no reduction to the last thousand feet
      {37850, 216},
      {-50, 252},
      {-1000, 270},
  };
  for (const Case& c : cases) {
    LoadedGauge g("corvane_altitude");
    g.cycle_with({{ALTITUDE, c.feet}});
    // The value stays the full altitude; only the angle wraps round.
    EXPECT_EQ(g.element(POINTER).values[0], c.feet);
    EXPECT_NEAR(g.element(POINTER).angle, c.angle, 1e-3) << c.feet;
    EXPECT_EQ(g.element(POINTER).element->image_flags, 0x87u);
  }
}

TEST(CorvaneAltitude, MouseAreasAsStored) {
  LoadedGauge g("corvane_altitude");
  testing_support::expect_mouse_list(g.module, "Altimeter",
                                     {
                                         {{45, 251, 29, 57}, CURSOR_UPARROW, MOUSE_CLICK_REPEAT},
                                         {{5, 250, 35, 60}, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT},
                                     });
}

TEST(CorvaneAltitude, KnobHalvesRaiseAndLowerTheSetting) {
  // Each box includes its first pixel and excludes x + width and y + height: 45 + 29 makes 73 the
  // last column that raises the setting, and 74 sends nothing. An expected key of 0 means that no
  // event is sent.
  testing_support::expect_clicks("corvane_altitude", {
      {45, 251, KEY_BAROMETRIC_SETTING_UP},   {73, 307, KEY_BAROMETRIC_SETTING_UP},
      {60, 280, KEY_BAROMETRIC_SETTING_UP},   {5, 250, KEY_BAROMETRIC_SETTING_DOWN},
      {39, 309, KEY_BAROMETRIC_SETTING_DOWN}, {20, 280, KEY_BAROMETRIC_SETTING_DOWN},
      {4, 280, 0},                 {40, 280, 0},  // the gap between the halves
      {44, 280, 0},                {74, 280, 0},
      {60, 250, 0},                {60, 308, 0},
      {20, 249, 0},                {20, 310, 0},
      {162, 162, 0},
  });
}

TEST(CorvaneAltitude, HoldingTheKnobRepeats) {
  testing_support::expect_hold_repeats("corvane_altitude", 60, 280, KEY_BAROMETRIC_SETTING_UP);
  testing_support::expect_hold_repeats("corvane_altitude", 20, 280, KEY_BAROMETRIC_SETTING_DOWN);
}

TEST(CorvaneAltitude, ProbeShowsCountersAndKnob) {
  // The hold ends in a count of 2, and three events are expected from it, all raising the setting.
  const auto document = testing_support::probe(
      "corvane_altitude", {"--set", "74=-50", "--set", "75=1013", "--set", "76=29.92", "--hold", "60,280,2"});
  const nlohmann::json knob_event = {{"event", 65883}, {"value", 0}};
  testing_support::expect_includes(
      document, {{"gauge", "corvane_altitude"},
                 {"size", {310, 312}},
                 {"tooltip", "Altimeter"},
                 {"mouse_areas",
                  {{{"box", {45, 251, 29, 57}}, {"cursor", 1}, {"flags", 538968064}},
                   {{"box", {5, 250, 35, 60}}, {"cursor", 2}, {"flags", 538968064}}}},
                 {"key_events", {knob_event, knob_event, knob_event}}});
  const auto strings = testing_support::elements_of_kind(document, "string");
  // Stops the test here if the count is wrong, because the lines below index into the list.
  ASSERT_EQ(strings.size(), 3u);
  testing_support::expect_includes(
      strings[0], {{"position", {103, 102}}, {"offset", {0, 0}}, {"flags", 135}, {"visible", true}, {"text", "-0050"}});
  testing_support::expect_includes(strings[1], {{"text", "1013"}});
  testing_support::expect_includes(strings[2], {{"text", "29.92"}});
  const auto needles = testing_support::elements_of_kind(document, "needle");
  // Calling back() on an empty list would be undefined, so this has to stop the test first.
  ASSERT_FALSE(needles.empty());
  testing_support::expect_includes(needles.back(), {{"value", -50}, {"angle", 252}});
}

TEST(CorvaneAltitudeArt, BitmapsAtTheirSizes) {
  LoadedGauge g("corvane_altitude");
  testing_support::expect_bitmap_extents(g.module, {{0x100, 310, 312}, {0x1100, 116, 23}});
  // The pointer lies along its pivot row, light out to its tip, with nothing
  // drawn in its top and bottom rows.
  const host::Bitmap& pointer = *g.module.bitmap(0x1100);
  // The light outline ends at 113.5 and its dark edge at 116, so column 112 is the last one sure
  // to be light.
  for (int x = 0; x < 113; ++x) EXPECT_GT(luminance(pointer.at(x, 11)), 180) << x;
  for (int x = 0; x < 116; ++x) {
    EXPECT_EQ(pointer.at(x, 0), 0u) << x;
    EXPECT_EQ(pointer.at(x, 22), 0u) << x;
  }
}

// Each hundred feet carries a light mark where the pointer shows it, and the
// dial is dark halfway between the twenty-foot marks.
TEST(CorvaneAltitudeArt, ScaleMarksWhereThePointerPoints) {
  LoadedGauge g("corvane_altitude");
  const auto& pointer = g.record<ELEMENT_NEEDLE>(POINTER);
  std::vector<double> hundreds, twenties, tens, thirties;
  for (int feet = 0; feet < 1000; feet += 100)
    hundreds.push_back(feet), twenties.push_back(feet + 20), tens.push_back(feet + 10), thirties.push_back(feet + 30);
  // Radius 116 crosses only the hundreds, whose marks start at 113, while the twenties start at
  // 123. Radius 127 crosses both kinds, so there the twenties must be light and the tens between
  // them dark.
  testing_support::expect_marks_toward(g.module, pointer, 116, hundreds);
  testing_support::expect_marks_toward(g.module, pointer, 127, twenties, tens);
  testing_support::expect_marks_toward(g.module, pointer, 117, {}, thirties);
}

// The digits the panel draws fall on the dark windows painted for them, each
// window closing round its digits.
TEST(CorvaneAltitudeArt, ReadoutsStandInsideTheirWindows) {
  LoadedGauge g("corvane_altitude");
  // The pointer straight down, between the two setting windows.
  g.cycle_with({{ALTITUDE, 500}, {SETTING_HECTOPASCALS, 1088}, {SETTING_INCHES, 28.88}});
  host::Renderer renderer(g.module);
  // The rendered frame and the background bitmap share one size and origin, so any pixel that
  // differs was drawn by a later element.
  const host::Image image = renderer.render(g.instance);
  const host::Bitmap& dial = *g.module.bitmap(0x100);
  ASSERT_EQ(image.width(), dial.width);
  ASSERT_EQ(image.height(), dial.height);

  for (std::size_t index : {COUNTER, HECTOPASCAL_WINDOW, INCHES_WINDOW}) {
    const auto& text = g.record<ELEMENT_STRING>(index);
    // The hectopascal box reaches across the inches box: its own digits end where that one starts.
    const int end_x = index == HECTOPASCAL_WINDOW ? g.record<ELEMENT_STRING>(INCHES_WINDOW).header.position.x
                                                  : std::min(dial.width, text.header.position.x + text.box_size.x);
    // The bounds start inside out, so the first digit pixel sets all four; if none is found, right
    // stays at -1 and the assertion after the loop fails.
    int left = dial.width, right = -1, top = dial.height, bottom = -1;
    for (int y = text.header.position.y; y < std::min(dial.height, text.header.position.y + text.box_size.y); ++y)
      for (int x = text.header.position.x; x < end_x; ++x) {
        if (x >= 156 && x <= 169) continue;  // the pointer's shaft
        const host::Rgba p = image.pixel(x, y);
        // Packed as red, green, blue from the high byte down, to compare with the bitmap's own
        // pixels.
        const std::uint32_t drawn = static_cast<std::uint32_t>(p.r) << 16 | p.g << 8 | p.b;
        if (drawn == dial.at(x, y)) continue;
        // The plain dial face is nearly as dark as a window, so this catches digits that touch a
        // rim, a mark or a numeral; the rim checks below tie them to their own window.
        EXPECT_LT(luminance(dial.at(x, y)), 20) << "digit of " << g.element(index).text << " off its window at " << x
                                               << "," << y;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
    ASSERT_GE(right, left) << "nothing drawn for " << g.element(index).text;
    // From the digits outward, the window's rim comes within a few pixels on every side.
    auto rim_within = [&](int x, int y, int dx, int dy) {
      // The window's edge is 3 pixels outside the text cell and its rim 2 pixels wide; eight steps
      // also allow for the blank space beside a glyph. The rim's grey of 120 passes the threshold
      // of 60, the recess does not.
      for (int step = 1; step <= 8; ++step)
        if (luminance(dial.at(x + step * dx, y + step * dy)) > 60) return true;
      return false;
    };
    // Probing from the middle of each side keeps clear of the rim's rounded corners.
    const int mid_x = (left + right) / 2, mid_y = (top + bottom) / 2;
    EXPECT_TRUE(rim_within(left, mid_y, -1, 0)) << g.element(index).text;
    EXPECT_TRUE(rim_within(right, mid_y, 1, 0)) << g.element(index).text;
    EXPECT_TRUE(rim_within(mid_x, top, 0, -1)) << g.element(index).text;
    EXPECT_TRUE(rim_within(mid_x, bottom, 0, 1)) << g.element(index).text;
  }
}
