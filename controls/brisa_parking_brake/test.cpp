/*
 * Loads the parking brake gauge, feeds values to its brake token and sends it clicks, then
 * compares the stored records, the image chosen, the events sent and the drawn pixels with fixed
 * expectations. Token and clicks are driven separately, because a click only sends an event and
 * the picture changes only with the token. Ids, sizes and boxes are written out as numbers here,
 * so a change in layout.h has to be repeated in these tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gauge_test_support.h"
#include "render.h"

using testing_support::LoadedGauge;

namespace {

constexpr ID PARKING_BRAKE = 323;
constexpr ID KEY_PARKING_BRAKES = 65752;
// Position in the element chain: the background is element 0 and the handle follows it.
constexpr std::size_t HANDLE = 1;

const ELEMENT_ICON& icon_record(const LoadedGauge& g) { return g.record<ELEMENT_ICON>(HANDLE); }

}  // namespace

TEST(BrisaParkingBrake, ElementChainAsDeclared) {
  LoadedGauge g("brisa_parking_brake");
  testing_support::expect_element_chain(
      g.module, {{ELEMENT_TYPE_STATIC_IMAGE, 0x100, {0, 0}, {0, 0}, IMAGE_LUMINOUS_DIAL},
                 {ELEMENT_TYPE_ICON, 0x1200, {0, 0}, {0, 0}, IMAGE_LUMINOUS_DIAL}});
  testing_support::expect_icon_record(icon_record(g), PARKING_BRAKE);
  // All three bitmaps share one size and stand at 0, 0, so the hole in either handle image falls
  // on the background's pin without an offset.
  testing_support::expect_bitmap_extents(g.module, {{0x100, 287, 251}, {0x1200, 287, 251}, {0x1201, 287, 251}});
  g.cycle_with({});
  EXPECT_EQ(g.element(0).element->image_flags, 0x4083u);
  EXPECT_EQ(g.element(HANDLE).element->image_flags, 0x4087u);
}

TEST(BrisaParkingBrake, TheHandleFollowsTheBrakeToken) {
  LoadedGauge g("brisa_parking_brake");
  struct Case {
    double brake;
    int image;
    ID drawn;
  };
  // The cases run in order on one gauge, so the second 0 shows the handle coming back from image
  // 1.
  for (const Case& c : {Case{0, 0, 0x1200}, {1, 1, 0x1201}, {0, 0, 0x1200}, {std::nan(""), 0, 0x1200}}) {
    SCOPED_TRACE(c.brake);
    g.cycle_with({{PARKING_BRAKE, c.brake}});
    // NaN never equals itself, so it is matched by kind here and only numbers are compared by
    // value below.
    EXPECT_EQ(std::isnan(c.brake), std::isnan(g.element(HANDLE).values[0]));
    if (!std::isnan(c.brake)) {
      EXPECT_EQ(g.element(HANDLE).values[0], c.brake);
    }
    EXPECT_EQ(g.element(HANDLE).image, c.image);
    EXPECT_EQ(g.element(HANDLE).resource_drawn, c.drawn);
  }
}

TEST(BrisaParkingBrake, MouseAreaListAsStored) {
  LoadedGauge g("brisa_parking_brake");
  testing_support::expect_mouse_list(g.module, "Parking brake", {{{13, 49, 271, 186}, CURSOR_HAND, MOUSE_CLICK}});
}

TEST(BrisaParkingBrake, TheHandleAreaSendsTheBrakeEventInsideItsBox) {
  // The box is left, top, width, height: columns 13 to 13 + 271 - 1 = 283 and rows 49 to 49 + 186
  // - 1 = 234 answer, and one pixel further out nothing is sent.
  testing_support::expect_clicks("brisa_parking_brake", {{13, 49, KEY_PARKING_BRAKES},
                                                         {283, 234, KEY_PARKING_BRAKES},
                                                         {148, 142, KEY_PARKING_BRAKES},
                                                         {12, 142, 0},
                                                         {284, 142, 0},
                                                         {148, 48, 0},
                                                         {148, 10, 0},
                                                         {148, 235, 0}});
}

// The click asks for a toggle and shows nothing itself: each click sends the
// same event, and the handle moves only when the token does.
TEST(BrisaParkingBrake, EveryClickSendsTheEventWhateverTheHandleShows) {
  LoadedGauge g("brisa_parking_brake");
  g.cycle_with({{PARKING_BRAKE, 0}});
  g.instance.click(148, 142);
  g.instance.click(148, 142);
  g.cycle_with({});
  EXPECT_EQ(g.element(HANDLE).image, 0);
  g.cycle_with({{PARKING_BRAKE, 1}});
  // This point is on the level bar but about 62 pixels off the turned one now shown, so the whole
  // box answers, not just the painted handle.
  g.instance.click(60, 142);
  g.cycle_with({});
  EXPECT_EQ(g.element(HANDLE).image, 1);
  ASSERT_EQ(g.events().size(), 3u);
  for (const host::KeyEvent& e : g.events()) {
    EXPECT_EQ(e.event, KEY_PARKING_BRAKES);
    EXPECT_EQ(e.value, 0u);
  }
}

// Released, the handle lies level through the pivot; set, it runs from the
// upper left to the lower right. Each picture covers its own line, on both
// arms, and leaves the other's clear.
TEST(BrisaParkingBrake, TheHandleLiesLevelReleasedAndSteepSet) {
  LoadedGauge g("brisa_parking_brake");
  host::Renderer renderer(g.module);
  const double level = 0, steep = 45;
  auto opacity_toward = [](const host::Image& image, double degrees, double radius) {
    const PIXPOINT at = testing_support::pixel_toward(148.5, 142.5, degrees, radius);
    return image.pixel(at.x, at.y).a;
  };
  struct Case {
    double brake;
    double shown, not_shown;
  };
  for (const Case& c : {Case{0, level, steep}, {1, steep, level}}) {
    SCOPED_TRACE(c.brake);
    g.cycle_with({{PARKING_BRAKE, c.brake}});
    const host::Image image = renderer.render(g.instance, {});
    // Both radii lie beyond the boss (15) and within the arm (120). At 40 the sample is 40 * sin
    // 45 = 28 pixels from the other position's centre line, clear of its half width of 17 plus the
    // 1.5 outline.
    for (double radius : {40.0, 100.0}) {
      EXPECT_EQ(opacity_toward(image, c.shown, radius), 255) << radius;
      EXPECT_EQ(opacity_toward(image, c.shown + 180, radius), 255) << radius;
      EXPECT_EQ(opacity_toward(image, c.not_shown, radius), 0) << radius;
      EXPECT_EQ(opacity_toward(image, c.not_shown + 180, radius), 0) << radius;
    }
  }
}

TEST(BrisaParkingBrake, GoldenSet) {
  testing_support::expect_drawing_matches_golden("brisa_parking_brake", {{PARKING_BRAKE, 1}},
                                                 "brisa_parking_brake_set.png");
}
