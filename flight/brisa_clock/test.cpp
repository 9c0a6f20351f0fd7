// The cockpit clock: hands on their own tokens and their table points, the
// readout's format, its two stepping halves, its records and its artwork.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "gauge_test_support.h"
#include "placement.h"
#include "render.h"

using testing_support::LoadedGauge;

namespace {

constexpr ID HOUR = 3, MINUTE = 4, SECOND = 5, READOUT_VALUE = 336;
constexpr ID KEY_READOUT_UP = 65789, KEY_READOUT_DOWN = 65790;
// Places in the element chain, with the dial at 0. They follow the drawing order, so a new or
// moved element shifts them.
constexpr std::size_t READOUT = 1, HOUR_HAND = 2, MINUTE_HAND = 3, SECOND_HAND = 4;
constexpr PIXPOINT CENTRE{156, 149};

// The direction from the hub to a table point, which is where a hand must point when its token
// equals that point's value.
double towards(PIXPOINT point) { return host::screen_direction(CENTRE, point); }

}  // namespace

TEST(BrisaClock, Records) {
  LoadedGauge g("brisa_clock");
  EXPECT_EQ(g.module.name(), "brisa_clock");
  // The dial's flags are those of the other elements plus the luminous bit, 0x4000. The readout
  // has no bitmap, hence no resource number, and its text box is checked separately below.
  testing_support::expect_element_chain(g.module, {
      {ELEMENT_TYPE_STATIC_IMAGE, 0x1400, {0, 0}, {0, 0}, 0x4083},
      {ELEMENT_TYPE_STRING, NO_RESOURCE, {125, 186}, {0, 0}, 0x83},
      {ELEMENT_TYPE_NEEDLE, 0x1100, {156, 149}, {14, 13}, 0x83},
      {ELEMENT_TYPE_NEEDLE, 0x1200, {156, 149}, {15, 13}, 0x83},
      {ELEMENT_TYPE_NEEDLE, 0x1300, {156, 149}, {54, 8}, 0x83},
  });
  testing_support::expect_string_record(g.record<ELEMENT_STRING>(READOUT),
                                        {READOUT_VALUE, {183, 34}, 0xFFFFFF, "Courier New", 400});

  struct Needle {
    std::size_t index;
    ID token;
    std::vector<testing_support::TableEntry> table;
  };
  // The tables are written out again instead of included from layout.h, so a point moved there by
  // mistake is caught here.
  const Needle hands[] = {
      {HOUR_HAND, HOUR, {{158, 50, 0}, {254, 148, 3}, {157, 248, 6}, {60, 148, 9}, {155, 46, 12}}},
      {MINUTE_HAND, MINUTE, {{158, 47, 0}, {255, 148, 15}, {156, 247, 30}, {56, 148, 45}, {155, 47, 59}}},
      {SECOND_HAND, SECOND, {{158, 51, 0}, {257, 148, 15}, {156, 248, 30}, {57, 148, 45}, {155, 41, 59}}},
  };
  for (const Needle& n : hands) {
    SCOPED_TRACE(n.index + 1);
    const auto& needle = g.record<ELEMENT_NEEDLE>(n.index);
    EXPECT_EQ(needle.source_var.id, n.token);
    EXPECT_EQ(needle.max_degrees_per_tick, 0);
    testing_support::expect_calibration_table(needle, n.table);
  }
  testing_support::expect_bitmap_extents(g.module,
                                         {{0x1400, 303, 302}, {0x1100, 88, 23}, {0x1200, 116, 23}, {0x1300, 155, 15}});
}

TEST(BrisaClock, ReadoutPrintsFiveCharactersWithTwoDecimals) {
  struct Case {
    double value;
    const char* text;
  };
  // The format pads with zeros to at least five characters, sign and point included: 1 gives
  // 01.00, but 99.999 rounds up to the six characters of 100.00. A small negative value keeps its
  // sign as -0.00. Zero padding does not apply to inf and nan, which are filled with spaces. The
  // value is narrowed to single precision before printing, which is why 12.345 rounds up and 1e40
  // becomes infinite.
  const Case cases[] = {
      {1, "01.00"},
      {0.25, "00.25"},
      {128, "128.00"},
      {0, "00.00"},
      {12.345, "12.35"},  // 12.3449999... in double, 12.3450002... in single precision
      {99.999, "100.00"},
      {-1.5, "-1.50"},
      {-0.004, "-0.00"},
      {1e40, "  inf"},    // beyond single precision
      {std::numeric_limits<double>::quiet_NaN(), "  nan"},
  };
  LoadedGauge g("brisa_clock");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    g.cycle_with({{READOUT_VALUE, c.value}});
    EXPECT_EQ(g.element(READOUT).text, c.text);
    // The readout's result is its text; its numeric value stays 0 whatever the token holds.
    EXPECT_EQ(g.element(READOUT).values[0], 0.0);
    // The declared 0x83 with bit 0x04 added once the element has been updated.
    EXPECT_EQ(g.element(READOUT).element->image_flags, 0x87u);
  }
}

TEST(BrisaClock, HandsStandOnTheirTablePoints) {
  struct Case {
    double hour, minute, second;
    PIXPOINT hour_at, minute_at, second_at;
  };
  // Row by row these are the first to the fifth point of each table, so every table point of every
  // hand is visited once.
  const Case cases[] = {
      {0, 0, 0, {158, 50}, {158, 47}, {158, 51}},
      {3, 15, 15, {254, 148}, {255, 148}, {257, 148}},
      {6, 30, 30, {157, 248}, {156, 247}, {156, 248}},
      {9, 45, 45, {60, 148}, {56, 148}, {57, 148}},
      {12, 59, 59, {155, 46}, {155, 47}, {155, 41}},
  };
  LoadedGauge g("brisa_clock");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute << ":" << c.second);
    g.cycle_with({{HOUR, c.hour}, {MINUTE, c.minute}, {SECOND, c.second}});
    EXPECT_NEAR(g.element(HOUR_HAND).angle, towards(c.hour_at), 1e-9);
    EXPECT_NEAR(g.element(MINUTE_HAND).angle, towards(c.minute_at), 1e-9);
    EXPECT_NEAR(g.element(SECOND_HAND).angle, towards(c.second_at), 1e-9);
    for (std::size_t hand : {HOUR_HAND, MINUTE_HAND, SECOND_HAND})
      EXPECT_EQ(g.element(hand).element->image_flags, 0x87u);
  }
}

// Each hand gets its own token as it comes: the hour hand no fraction of the
// minutes, and no value is reduced to twelve hours or sixty minutes; beyond
// the last point the panel carries the hand on at the last quarter's rate.
TEST(BrisaClock, HandsTakeTheirTokensUnreduced) {
  const double nine = towards({60, 148}), twelve = towards({155, 46});
  // The last quarter of the hour scale spans about 88.8 degrees for three hours, roughly 29.6 an
  // hour rather than 30.
  const double per_hour = (twelve - nine) / 3;
  const double forty_five = towards({56, 148}), fifty_nine = towards({155, 47});
  // Fourteen minutes, not fifteen, because the last point is 59. That makes about 6.35 degrees a
  // minute, so at 60 the hand stands some 4.7 degrees beyond its position for 0.
  const double per_minute = (fifty_nine - forty_five) / 14;
  struct Case {
    double hour, minute, second;
    double hour_angle, minute_angle;
  };
  // Hour 23 runs eleven steps past 12 and ends about 4.6 degrees short of where hour 11 stands, so
  // a reduction to twelve hours would fail here. The seconds in these rows are compared only as
  // values; their angle past 59 is checked after the loop.
  const Case cases[] = {
      {10, 30, 0, nine + per_hour, towards({156, 247})},           // no half hour on the hour hand
      {13, 59.5, 59.5, twelve + per_hour - 360, fifty_nine + 0.5 * per_minute - 360},
      {15, 60, 60, twelve + 3 * per_hour - 360, fifty_nine + per_minute - 360},
      {23, 75, 75, twelve + 11 * per_hour - 360, fifty_nine + 16 * per_minute - 360},
  };
  LoadedGauge g("brisa_clock");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute << ":" << c.second);
    g.cycle_with({{HOUR, c.hour}, {MINUTE, c.minute}, {SECOND, c.second}});
    EXPECT_EQ(g.element(HOUR_HAND).values[0], c.hour);
    EXPECT_EQ(g.element(MINUTE_HAND).values[0], c.minute);
    EXPECT_EQ(g.element(SECOND_HAND).values[0], c.second);
    // Whole turns are taken out of the expected angle before comparing, so subtracting 360 in the
    // table changes nothing but the size of the numbers.
    EXPECT_NEAR(g.element(HOUR_HAND).angle, host::normalized_degrees(c.hour_angle), 1e-9);
    EXPECT_NEAR(g.element(MINUTE_HAND).angle, host::normalized_degrees(c.minute_angle), 1e-9);
  }
  // The sweep-second hand past 59 runs on like the minute hand.
  g.cycle_with({{SECOND, 60}});
  const double second_rate = (towards({155, 41}) - towards({57, 148})) / 14;
  EXPECT_NEAR(g.element(SECOND_HAND).angle, host::normalized_degrees(towards({155, 41}) + second_rate), 1e-9);
  // Moving the hands, even past their last points, sends no key event.
  EXPECT_TRUE(g.events().empty());
}

TEST(BrisaClock, MouseAreaList) {
  LoadedGauge g("brisa_clock");
  testing_support::expect_mouse_list(g.module, nullptr,
                                     {
                                         {{162, 179, 49, 32}, CURSOR_UPARROW, MOUSE_CLICK_REPEAT},
                                         {{109, 177, 45, 32}, CURSOR_DOWNARROW, MOUSE_CLICK_REPEAT},
                                     });
}

TEST(BrisaClock, ReadoutHalvesStepTheValue) {
  // The third number is the event expected, 0 for none. An area includes its left and top edges
  // but not the far ones: the upper half starts at column 162 and is 49 wide, so 210 still counts
  // and 211 does not; the lower half likewise ends at column 153 and row 208. The last row tries
  // the hub and other places on the dial.
  testing_support::expect_clicks("brisa_clock", {
      {190, 195, KEY_READOUT_UP},   {162, 179, KEY_READOUT_UP},   {210, 210, KEY_READOUT_UP},
      {161, 195, 0},                {211, 195, 0},                {190, 178, 0},   {190, 211, 0},
      {130, 195, KEY_READOUT_DOWN}, {109, 177, KEY_READOUT_DOWN}, {153, 208, KEY_READOUT_DOWN},
      {108, 195, 0},                {154, 195, 0},                {130, 176, 0},   {130, 209, 0},
      {156, 149, 0},                {156, 60, 0},                 {10, 10, 0},     {250, 195, 0},
  });
  // Holding the button must repeat the event, once for each half.
  testing_support::expect_hold_repeats("brisa_clock", 190, 195, KEY_READOUT_UP);
  testing_support::expect_hold_repeats("brisa_clock", 130, 195, KEY_READOUT_DOWN);
}

// Each minute has its mark where the minute hand points for it, with a gap at
// every half minute; the numerals stand where the hour hand points for 12, 3,
// 6 and 9, with nothing between them.
TEST(BrisaClock, DialMarksWhereTheHandsPoint) {
  LoadedGauge g("brisa_clock");
  const auto& minute_hand = g.record<ELEMENT_NEEDLE>(MINUTE_HAND);
  const auto& second_hand = g.record<ELEMENT_NEEDLE>(SECOND_HAND);
  const auto& hour_hand = g.record<ELEMENT_NEEDLE>(HOUR_HAND);
  std::vector<double> minutes, half_minutes;
  // Stops at 58 because the half minute after 59 would stand only about 1.5 degrees from the mark
  // for 0, where there is no gap to find.
  for (int m = 0; m < 59; ++m) minutes.push_back(m), half_minutes.push_back(m + 0.5);
  testing_support::expect_marks_toward(g.module, minute_hand, 106, minutes, half_minutes);
  // The marks are drawn from the minute hand's table, so this checks that the second hand's own,
  // slightly different table still lands on them.
  testing_support::expect_marks_toward(g.module, second_hand, 106, minutes);
  // The mark for 59 stands less than 2 degrees from the one for 0, so it is checked alone and
  // farther out, yet still within the marks' reach of 101 to 112 pixels.
  testing_support::expect_marks_toward(g.module, minute_hand, 110, {59});

  // The brightest dial pixel within a few pixels of the point 81 pixels out
  // in the hour hand's direction.
  const host::Bitmap& dial = *g.module.bitmap(0x1400);
  const auto brightest = [&](double hour) {
    // The 5 is the number of points in the hour table and must follow it if points are added or
    // removed.
    const double a = host::needle_angle({hour_hand.nonlinearity, 5}, CENTRE, hour) * std::numbers::pi / 180;
    // The added half moves from the pixel's corner to its centre.
    const double x = CENTRE.x + 0.5 + 81 * std::cos(a), y = CENTRE.y + 0.5 + 81 * std::sin(a);
    int best = 0;
    for (int dy = -6; dy <= 6; ++dy)
      for (int dx = -6; dx <= 6; ++dx)
        best = std::max(best, testing_support::pixel(dial, static_cast<int>(x) + dx, static_cast<int>(y) + dy).luminance());
    return best;
  };
  // 0 and 12 point less than 2 degrees apart, so both must find the same numeral at the top.
  for (double hour : {0.0, 3.0, 6.0, 9.0, 12.0}) EXPECT_GT(brightest(hour), 200) << hour;
  // Between them only the dark dial, and the readout's grey rim at the lower right.
  for (double hour : {1.5, 4.5, 7.5, 10.5}) EXPECT_LT(brightest(hour), 100) << hour;
}

TEST(BrisaClock, DrawsAsRecorded) {
  // At 40 seconds the second hand points almost exactly opposite the minute hand at 10, so its
  // counterweight lies over that hand and the picture also records the drawing order.
  testing_support::expect_drawing_matches_golden("brisa_clock", {{HOUR, 10}, {MINUTE, 10}, {SECOND, 40}, {READOUT_VALUE, 12.75}},
                                                 "brisa_clock_10_10_40.png");
}
