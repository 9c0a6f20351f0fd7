// The aircraft behind the panel: every token a gauge reads has a resting
// value, every key event a gauge sends has an entry, and the entries and the
// aircraft's own workings do what a pilot expects of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <span>

#include "aircraft_model.h"
#include "frame_state.h"
#include "gauge_test_support.h"
#include "instance.h"
#include "module.h"
#include "panel.h"
#include "simulator_numbers.h"

namespace {

using model::AircraftModel;

constexpr ID BAROMETRIC_HPA = 75, BAROMETRIC_INHG = 76, SELECTED_COURSE = 854;
constexpr ID GEAR_LEVER = 331, GEAR_POSITION = 333, STARTER = 563, PARKING_BRAKE = 323;

TEST(AircraftModel, EveryTokenTheGaugesReadHasARestingValue) {
  int modules = 0;
  for (const auto& entry : std::filesystem::directory_iterator(GAUGE_DIR)) {
    if (entry.path().extension() != ".gau") continue;
    // Counted so that the check after the loop fails on a directory without gauges, where the loop
    // alone would pass.
    ++modules;
    host::Panel panel;
    host::GaugeModule module(entry.path().string(), panel);
    host::GaugeInstance installed(module);  // the frame shows its global bindings once installed
    installed.cycle();
    for (ID token : testing_support::tokens_read_by(module))
      EXPECT_NE(model::find_token(token), nullptr) << module.name() << " reads token " << token;
    installed.kill();
  }
  EXPECT_GT(modules, 0);
}

TEST(AircraftModel, RestsOnTheGroundReadyForStart) {
  const AircraftModel aircraft;
  EXPECT_EQ(aircraft.token(sim::SUPPLY_SWITCH), 1);
  EXPECT_EQ(aircraft.token(sim::SUPPLY_LEVEL), 100);
  EXPECT_EQ(aircraft.token(sim::HEADING), 360);
  EXPECT_EQ(aircraft.token(BAROMETRIC_INHG), 29.92);
  // The exact setting is 1013.25, as the steps in the barometric test show, hence the tolerance
  // around 1013.
  EXPECT_NEAR(aircraft.token(BAROMETRIC_HPA), 1013, 0.5);
  EXPECT_EQ(aircraft.token(GEAR_POSITION), 16383);  // down and locked: the green lamps lit
  EXPECT_EQ(aircraft.token(sim::ENGINE_RPM_PERCENT), 0);
}

TEST(AircraftModel, KnobsStepTheirSettings) {
  struct Case {
    const char* what;
    ID token;
    double from;
    ID event;
    int times;
    double to;
  };
  // Headings and courses run from 1 to 360 and never show 0: 359 goes to 360, 1, 2 in three steps
  // up, and 2 goes to 1, 360 in two steps down. Speed stops at 0 instead of wrapping, and altitude
  // moves by 100 a step, so two steps from 5000 give 5200.
  const Case cases[] = {
      {"heading up wraps past 360", sim::SELECTED_HEADING, 359, sim::KEY_SELECTED_HEADING_UP, 3, 2},
      {"heading down wraps past 1", sim::SELECTED_HEADING, 2, sim::KEY_SELECTED_HEADING_DOWN, 2, 360},
      {"course up", SELECTED_COURSE, 360, 65663, 1, 1},
      {"course down", SELECTED_COURSE, 1, 65662, 1, 360},
      {"marker speed up", sim::SELECTED_SPEED, 180, sim::KEY_SELECTED_SPEED_UP, 5, 185},
      {"marker speed stops at 0", sim::SELECTED_SPEED, 1, sim::KEY_SELECTED_SPEED_DOWN, 3, 0},
      {"selected altitude in hundreds", 109, 5000, 65892, 2, 5200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new aircraft for each case, so no setting or press carries over from the one before.
    AircraftModel aircraft;
    aircraft.set(c.token, c.from);
    for (int i = 0; i < c.times; ++i) EXPECT_TRUE(aircraft.apply_event(c.event, 0));
    EXPECT_EQ(aircraft.token(c.token), c.to);
  }
}

// Each event moves the setting by 1 hPa, and the inches follow, rounded to two decimals. Ten steps
// up give 1023.25 hPa, about 30.217 inches, read as 30.22; twenty down give 1003.25, about 29.626,
// read as 29.63. Stepping the rounded inches instead would let the two units drift apart.
TEST(AircraftModel, BarometricSettingMovesBothUnitsTogether) {
  AircraftModel aircraft;
  for (int i = 0; i < 10; ++i) aircraft.apply_event(65883, 0);
  EXPECT_NEAR(aircraft.token(BAROMETRIC_HPA), 1023.25, 1e-9);
  EXPECT_EQ(aircraft.token(BAROMETRIC_INHG), 30.22);
  for (int i = 0; i < 20; ++i) aircraft.apply_event(65884, 0);
  EXPECT_NEAR(aircraft.token(BAROMETRIC_HPA), 1003.25, 1e-9);
  EXPECT_EQ(aircraft.token(BAROMETRIC_INHG), 29.63);
  for (int i = 0; i < 10; ++i) aircraft.apply_event(65883, 0);
  EXPECT_EQ(aircraft.token(BAROMETRIC_INHG), 29.92);  // back at standard, nothing lost to rounding
}

TEST(AircraftModel, TogglesActOncePerPress) {
  AircraftModel aircraft;
  aircraft.apply_event(65580, 0);
  aircraft.apply_event(65580, 0);  // the same press, as a logic gauge sends it every pass
  EXPECT_EQ(aircraft.token(sim::AUTOPILOT_ENGAGED), 1);
  // The pause makes the next event a new press. Without it the event would count as part of the
  // first press and the autopilot would stay engaged.
  aircraft.advance(0.2);
  aircraft.apply_event(65580, 0);
  EXPECT_EQ(aircraft.token(sim::AUTOPILOT_ENGAGED), 0);
  aircraft.apply_event(65752, 0);
  EXPECT_EQ(aircraft.token(PARKING_BRAKE), 0);
}

TEST(AircraftModel, ThrottleTakesTheQuadrantsSignedValue) {
  AircraftModel aircraft;
  aircraft.apply_event(65820, 6300);
  EXPECT_EQ(aircraft.token(sim::THROTTLE_POSITION), 6300);
  // Event values are unsigned, so -15200 travels as 4294952096 and must be read back as a signed
  // number.
  aircraft.apply_event(65820, static_cast<UINT32>(-15200));
  EXPECT_EQ(aircraft.token(sim::THROTTLE_POSITION), -15200);
}

TEST(AircraftModel, AnEventNoGaugeSendsIsLoggedAndIgnored) {
  AircraftModel aircraft;
  // Moves the clock off zero, so the time checked in the log below can only come from the
  // aircraft's clock.
  aircraft.advance(1);
  const auto before = aircraft.tokens();
  EXPECT_FALSE(aircraft.apply_event(12345, 7));
  EXPECT_EQ(aircraft.tokens(), before);
  ASSERT_EQ(aircraft.ignored_events().size(), 1u);
  EXPECT_EQ(aircraft.ignored_events()[0].event, 12345u);
  EXPECT_EQ(aircraft.ignored_events()[0].value, 7u);
  EXPECT_EQ(aircraft.ignored_events()[0].time, 1);
}

// The lever changes at once while the gear follows over time: still between its ends after 1
// second, and fully up by 5.1 seconds. The second half checks the same travel downwards.
TEST(AircraftModel, GearRunsThroughItsTravelInAFewSeconds) {
  AircraftModel aircraft;
  aircraft.apply_event(66080, 0);  // lever up
  EXPECT_EQ(aircraft.token(GEAR_LEVER), 0);
  aircraft.advance(1);
  EXPECT_GT(aircraft.token(GEAR_POSITION), 0);
  EXPECT_LT(aircraft.token(GEAR_POSITION), 16380);
  aircraft.advance(4.1);
  EXPECT_EQ(aircraft.token(GEAR_POSITION), 0);
  aircraft.apply_event(66079, 0);
  aircraft.advance(5.1);
  EXPECT_EQ(aircraft.token(GEAR_POSITION), 16383);
}

TEST(AircraftModel, StarterSpinsTheEngineUpUntilItRunsByItself) {
  AircraftModel aircraft;
  const double cycle = 1.0 / model::PANEL_RATE;
  // The button held: a press every repeat period for five seconds.
  for (int i = 0; i < 5 * model::PANEL_RATE; ++i) {
    if (i % model::REPEAT_CYCLES == 0) aircraft.apply_event(66300, 0);
    // Checked on the cycles between presses too: one press must keep the starter on at least until
    // the next repeat arrives, or a held button would make it flicker.
    EXPECT_EQ(aircraft.token(STARTER), 1) << i;
    aircraft.advance(cycle);
  }
  // With no more presses the starter drops out, yet the engine settles at idle, which shows it no
  // longer needs the starter.
  aircraft.advance(5);
  EXPECT_EQ(aircraft.token(STARTER), 0);
  EXPECT_NEAR(aircraft.token(sim::ENGINE_RPM_PERCENT), 58, 1e-9);  // idle
  aircraft.apply_event(65820, 16384);
  aircraft.advance(5);
  EXPECT_NEAR(aircraft.token(sim::ENGINE_RPM_PERCENT), 100, 1e-9);
}

// One press with no repeats. Whatever speed the starter gave must be gone after 10 seconds, as the
// engine never got far enough to run by itself.
TEST(AircraftModel, AShortPushDoesNotStartTheEngine) {
  AircraftModel aircraft;
  aircraft.apply_event(66300, 0);
  aircraft.advance(10);
  EXPECT_EQ(aircraft.token(sim::ENGINE_RPM_PERCENT), 0);
}

TEST(AircraftModel, HeldTokensKeepTheirValueAgainstTheWorkings) {
  AircraftModel aircraft;
  // The engine is not running, so its own workings would not keep the speed at 80; only the hold
  // does.
  aircraft.hold(sim::ENGINE_RPM_PERCENT, 80);
  aircraft.advance(3);
  EXPECT_EQ(aircraft.token(sim::ENGINE_RPM_PERCENT), 80);
  aircraft.hold(sim::SELECTED_HEADING, 90);
  aircraft.apply_event(sim::KEY_SELECTED_HEADING_UP, 0);  // events still act on a held token
  EXPECT_EQ(aircraft.token(sim::SELECTED_HEADING), 91);
}

}  // namespace
