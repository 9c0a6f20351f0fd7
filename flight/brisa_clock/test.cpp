// The cockpit clock: hands on their own tokens and their table points, the
// readout's format, its two stepping halves, its records and its artwork.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "gauge_test_support.h"
#include "golden_images.h"
#include "placement.h"
#include "render.h"

using testing_support::LoadedGauge;

namespace {

constexpr ID HOUR = 3, MINUTE = 4, SECOND = 5, READOUT_VALUE = 336;
constexpr ID KEY_READOUT_UP = 65789, KEY_READOUT_DOWN = 65790;
constexpr std::size_t READOUT = 1, HOUR_HAND = 2, MINUTE_HAND = 3, SECOND_HAND = 4;
constexpr PIXPOINT CENTRE{156, 149};

double towards(PIXPOINT point) { return host::screen_direction(CENTRE, point); }

template <class Record>
const Record& record(const LoadedGauge& g, std::size_t index) {
  return *reinterpret_cast<const Record*>(g.module.elements().at(index));
}

}  // namespace

TEST(BrisaClock, Records) {
  LoadedGauge g("brisa_clock");
  EXPECT_EQ(g.module.name(), "brisa_clock");
  struct Element {
    ElementType kind;
    ID bitmap;
    PIXPOINT position, offset;
    FLAGS32 flags;
  };
  const Element chain[] = {
      {ELEMENT_TYPE_STATIC_IMAGE, 0x1400, {0, 0}, {0, 0}, 0x4083},
      {ELEMENT_TYPE_STRING, NO_RESOURCE, {125, 186}, {0, 0}, 0x83},
      {ELEMENT_TYPE_NEEDLE, 0x1100, {156, 149}, {14, 13}, 0x83},
      {ELEMENT_TYPE_NEEDLE, 0x1200, {156, 149}, {15, 13}, 0x83},
      {ELEMENT_TYPE_NEEDLE, 0x1300, {156, 149}, {54, 8}, 0x83},
  };
  ASSERT_EQ(g.module.elements().size(), std::size(chain));
  for (std::size_t i = 0; i < std::size(chain); ++i) {
    SCOPED_TRACE(i + 1);
    const ELEMENT_HEADER& e = *g.module.elements()[i];
    EXPECT_EQ(e.element_type, chain[i].kind);
    EXPECT_EQ(e.resource_id, chain[i].bitmap);
    EXPECT_EQ(e.position.x, chain[i].position.x);
    EXPECT_EQ(e.position.y, chain[i].position.y);
    EXPECT_EQ(e.offset.x, chain[i].offset.x);
    EXPECT_EQ(e.offset.y, chain[i].offset.y);
    EXPECT_EQ(e.image_flags, chain[i].flags);
    EXPECT_EQ(e.special_instrumentation_flags, 0u);
  }

  const auto& readout = record<ELEMENT_STRING>(g, READOUT);
  EXPECT_EQ(readout.source_var[0].id, READOUT_VALUE);
  EXPECT_EQ(readout.source_var[1].id, 0u);
  EXPECT_EQ(readout.source_var[2].id, 0u);
  EXPECT_EQ(readout.box_size.x, 183);
  EXPECT_EQ(readout.box_size.y, 34);
  EXPECT_EQ(readout.fg_color, 0xFFFFFFu);
  EXPECT_EQ(readout.bg_color, 0u);
  EXPECT_EQ(readout.hilite_color, 0u);
  EXPECT_STREQ(readout.font_name, "Courier New");
  EXPECT_EQ(readout.font_weight, 400);
  EXPECT_EQ(readout.char_set, 1);
  EXPECT_EQ(readout.font_size, 0);
  EXPECT_EQ(readout.draw_text_flags, 0x4240u);

  struct Needle {
    std::size_t index;
    ID token;
    NONLINEARITY table[5];
  };
  const Needle hands[] = {
      {HOUR_HAND, HOUR, {{{158, 50}, 0, 0}, {{254, 148}, 3, 0}, {{157, 248}, 6, 0}, {{60, 148}, 9, 0}, {{155, 46}, 12, 0}}},
      {MINUTE_HAND, MINUTE, {{{158, 47}, 0, 0}, {{255, 148}, 15, 0}, {{156, 247}, 30, 0}, {{56, 148}, 45, 0}, {{155, 47}, 59, 0}}},
      {SECOND_HAND, SECOND, {{{158, 51}, 0, 0}, {{257, 148}, 15, 0}, {{156, 248}, 30, 0}, {{57, 148}, 45, 0}, {{155, 41}, 59, 0}}},
  };
  for (const Needle& n : hands) {
    SCOPED_TRACE(n.index + 1);
    const auto& needle = record<ELEMENT_NEEDLE>(g, n.index);
    EXPECT_EQ(needle.source_var.id, n.token);
    EXPECT_EQ(needle.max_degrees_per_tick, 0);
    ASSERT_EQ(needle.nonlinearity_count, 5);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(needle.nonlinearity[i].point.x, n.table[i].point.x);
      EXPECT_EQ(needle.nonlinearity[i].point.y, n.table[i].point.y);
      EXPECT_EQ(needle.nonlinearity[i].value, n.table[i].value);
      EXPECT_EQ(needle.nonlinearity[i].degrees, 0);
    }
  }

  struct Art {
    ID id;
    int width, height;
  };
  for (const Art& a : {Art{0x1400, 303, 302}, {0x1100, 88, 23}, {0x1200, 116, 23}, {0x1300, 155, 15}}) {
    SCOPED_TRACE(a.id);
    const host::Bitmap* b = g.module.bitmap(a.id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width, a.width);
    EXPECT_EQ(b->height, a.height);
  }
}

TEST(BrisaClock, ReadoutPrintsFiveCharactersWithTwoDecimals) {
  struct Case {
    double value;
    const char* text;
  };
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
    EXPECT_EQ(g.element(READOUT).values[0], 0.0);
    EXPECT_EQ(g.element(READOUT).element->image_flags, 0x87u);
  }
}

TEST(BrisaClock, HandsStandOnTheirTablePoints) {
  struct Case {
    double hour, minute, second;
    PIXPOINT hour_at, minute_at, second_at;
  };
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
  const double per_hour = (twelve - nine) / 3;
  const double forty_five = towards({56, 148}), fifty_nine = towards({155, 47});
  const double per_minute = (fifty_nine - forty_five) / 14;
  struct Case {
    double hour, minute, second;
    double hour_angle, minute_angle;
  };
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
    EXPECT_NEAR(g.element(HOUR_HAND).angle, host::normalized_degrees(c.hour_angle), 1e-9);
    EXPECT_NEAR(g.element(MINUTE_HAND).angle, host::normalized_degrees(c.minute_angle), 1e-9);
  }
  // The sweep-second hand past 59 runs on like the minute hand.
  g.cycle_with({{SECOND, 60}});
  const double second_rate = (towards({155, 41}) - towards({57, 148})) / 14;
  EXPECT_NEAR(g.element(SECOND_HAND).angle, host::normalized_degrees(towards({155, 41}) + second_rate), 1e-9);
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
  testing_support::expect_clicks("brisa_clock", {
      {190, 195, KEY_READOUT_UP},   {162, 179, KEY_READOUT_UP},   {210, 210, KEY_READOUT_UP},
      {161, 195, 0},                {211, 195, 0},                {190, 178, 0},   {190, 211, 0},
      {130, 195, KEY_READOUT_DOWN}, {109, 177, KEY_READOUT_DOWN}, {153, 208, KEY_READOUT_DOWN},
      {108, 195, 0},                {154, 195, 0},                {130, 176, 0},   {130, 209, 0},
      {156, 149, 0},                {156, 60, 0},                 {10, 10, 0},     {250, 195, 0},
  });
  testing_support::expect_hold_repeats("brisa_clock", 190, 195, KEY_READOUT_UP);
  testing_support::expect_hold_repeats("brisa_clock", 130, 195, KEY_READOUT_DOWN);
}

// Each minute has its mark where the minute hand points for it, with a gap at
// every half minute; the numerals stand where the hour hand points for 12, 3,
// 6 and 9, with nothing between them.
TEST(BrisaClock, DialMarksWhereTheHandsPoint) {
  LoadedGauge g("brisa_clock");
  const auto& minute_hand = record<ELEMENT_NEEDLE>(g, MINUTE_HAND);
  const auto& second_hand = record<ELEMENT_NEEDLE>(g, SECOND_HAND);
  const auto& hour_hand = record<ELEMENT_NEEDLE>(g, HOUR_HAND);
  for (int m = 0; m < 59; ++m) {
    SCOPED_TRACE(m);
    EXPECT_GT(testing_support::dial_pixel_toward(g.module, minute_hand, m, 106).luminance(), 150);
    EXPECT_GT(testing_support::dial_pixel_toward(g.module, second_hand, m, 106).luminance(), 150);
    EXPECT_LT(testing_support::dial_pixel_toward(g.module, minute_hand, m + 0.5, 106).luminance(), 60);
  }
  EXPECT_GT(testing_support::dial_pixel_toward(g.module, minute_hand, 59, 110).luminance(), 150);

  // The brightest dial pixel within a few pixels of the point 81 pixels out
  // in the hour hand's direction.
  const host::Bitmap& dial = *g.module.bitmap(0x1400);
  const auto brightest = [&](double hour) {
    const double a = host::needle_angle({hour_hand.nonlinearity, 5}, CENTRE, hour) * std::numbers::pi / 180;
    const double x = CENTRE.x + 0.5 + 81 * std::cos(a), y = CENTRE.y + 0.5 + 81 * std::sin(a);
    int best = 0;
    for (int dy = -6; dy <= 6; ++dy)
      for (int dx = -6; dx <= 6; ++dx)
        best = std::max(best, testing_support::pixel(dial, static_cast<int>(x) + dx, static_cast<int>(y) + dy).luminance());
    return best;
  };
  for (double hour : {0.0, 3.0, 6.0, 9.0, 12.0}) EXPECT_GT(brightest(hour), 200) << hour;
  // Between them only the dark dial, and the readout's grey rim at the lower right.
  for (double hour : {1.5, 4.5, 7.5, 10.5}) EXPECT_LT(brightest(hour), 100) << hour;
}

TEST(BrisaClock, DrawsAsRecorded) {
  LoadedGauge g("brisa_clock");
  host::Renderer renderer(g.module);
  g.cycle_with({{HOUR, 10}, {MINUTE, 10}, {SECOND, 40}, {READOUT_VALUE, 12.75}});
  testing_support::expect_matches_golden(renderer.render(g.instance, {}), "brisa_clock_10_10_40.png");
}
