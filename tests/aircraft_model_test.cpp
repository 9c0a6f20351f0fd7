// The aircraft behind the panel: every token a gauge reads has a resting
// value, every key event a gauge sends has an entry, and the entries and the
// aircraft's own workings do what a pilot expects of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "aircraft_model.h"
#include "frame_state.h"
#include "gauge_test_support.h"
#include "instance.h"
#include "model_names.h"
#include "module.h"
#include "panel.h"
#include "simulator_numbers.h"

namespace {

using model::AircraftModel;

// The two barometric tokens carry one setting in two units, which is why a test below moves them
// as a pair.
constexpr ID BAROMETRIC_HPA = 75, BAROMETRIC_INHG = 76, SELECTED_COURSE = 854;
constexpr ID GEAR_LEVER = 331, GEAR_POSITION = 333, STARTER = 563, PARKING_BRAKE = 323;

// Loads each gauge module found in GAUGE_DIR, runs it for one cycle, then looks up in the model
// the tokens that module reads. A gauge that reads a token the model does not know fails here,
// named by module and token number.
TEST(AircraftModel, EveryTokenTheGaugesReadHasARestingValue) {
  int modules = 0;
  for (const auto& entry : std::filesystem::directory_iterator(GAUGE_DIR)) {
    if (entry.path().extension() != ".gau") continue;
    ++modules;
    // The panel is declared before the module and the instance that use it, so it is destroyed
    // after them at the end of each pass.
    host::Panel panel;
    host::GaugeModule module(entry.path().string(), panel);
    host::GaugeInstance installed(module);  // the frame shows its global bindings once installed
    installed.cycle();
    for (ID token : testing_support::tokens_read_by(module))
      EXPECT_NE(model::find_token(token), nullptr) << module.name() << " reads token " << token;
    installed.kill();
  }
  // Without this count, a directory holding no gauges would pass the test with nothing checked.
  EXPECT_GT(modules, 0);
}

// No time passes and no event is sent, so these are the values a newly made model starts from.
// Other tests rely on them: the knobs' standard pressure, the gear down, the engine stopped.
TEST(AircraftModel, RestsOnTheGroundReadyForStart) {
  const AircraftModel aircraft;
  EXPECT_EQ(aircraft.token(sim::SUPPLY_SWITCH), 1);
  EXPECT_EQ(aircraft.token(sim::SUPPLY_LEVEL), 100);
  EXPECT_EQ(aircraft.token(sim::HEADING), 360);
  EXPECT_EQ(aircraft.token(BAROMETRIC_INHG), 29.92);
  // The hPa token rests at 1013.25, from which ten steps of 1 reach the 1023.25 expected further
  // down; the half allows for that fraction.
  EXPECT_NEAR(aircraft.token(BAROMETRIC_HPA), 1013, 0.5);
  EXPECT_EQ(aircraft.token(GEAR_POSITION), 16383);  // down and locked: the green lamps lit
  EXPECT_EQ(aircraft.token(sim::ENGINE_RPM_PERCENT), 0);
}

// Each case sets a token, sends one event a number of times and compares the result exactly. No
// time passes between the sends, so a knob's event acts each time, where a toggle's repeat at the
// same moment is dropped.
TEST(AircraftModel, KnobsStepTheirSettings) {
  struct Case {
    const char* what;
    ID token;
    double from;
    ID event;
    int times;
    double to;
  };
  // Headings and courses run from 1 to 360, with no 0: 359 goes up through 360 and 1 to 2, and 2
  // goes down through 1 to 360. Speed does not wrap: from 1 it falls to 0 and stays there for the
  // two further presses. Two altitude presses of 100 make 5000 into 5200.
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
    AircraftModel aircraft;
    aircraft.set(c.token, c.from);
    // The return value tells whether the model has an entry for the event, not whether the token
    // moved: the speed knob still returns true when already at 0.
    for (int i = 0; i < c.times; ++i) EXPECT_TRUE(aircraft.apply_event(c.event, 0));
    EXPECT_EQ(aircraft.token(c.token), c.to);
  }
}

TEST(AircraftModel, BarometricSettingMovesBothUnitsTogether) {
  AircraftModel aircraft;
  // Each press of 65883 adds 1 hPa, so ten take 1013.25 to 1023.25. The inHg token is compared
  // exactly because it is rounded to hundredths: 1023.25 hPa is about 30.217 inHg, shown as 30.22.
  for (int i = 0; i < 10; ++i) aircraft.apply_event(65883, 0);
  EXPECT_NEAR(aircraft.token(BAROMETRIC_HPA), 1023.25, 1e-9);
  EXPECT_EQ(aircraft.token(BAROMETRIC_INHG), 30.22);
  // Twenty presses down undo the ten up and go ten below standard, to 1003.25 hPa, about 29.626
  // inHg, shown as 29.63.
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
  // After 0.2 seconds the same event counts as a new press and toggles the autopilot back off.
  aircraft.advance(0.2);
  aircraft.apply_event(65580, 0);
  EXPECT_EQ(aircraft.token(sim::AUTOPILOT_ENGAGED), 0);
  // The brake is set at rest, so one toggle releases it. It acts although the autopilot's toggle
  // came at the same moment: a repeat is judged against the same event, not against whichever came
  // last.
  aircraft.apply_event(65752, 0);
  EXPECT_EQ(aircraft.token(PARKING_BRAKE), 0);
}

// Whatever a gauge sends, the controls stay within their travel: the
// quadrant's grip never leaves its slot.
TEST(AircraftModel, ControlsStayWithinTheirTravel) {
  struct Case {
    ID event;
    UINT32 value;
    double throttle;
  };
  // The event's value is unsigned but read as a signed number, and the throttle's travel is -4096
  // to 16384. So -2000 passes through unchanged, -15200 stops at -4096 and 40000 at 16384.
  // 0x80000000 is the most negative signed value and must land on the lower end, not the upper.
  const Case cases[] = {{65820, 6300, 6300},
                        {65820, static_cast<UINT32>(-2000), -2000},
                        {65820, static_cast<UINT32>(-15200), -4096},
                        {65820, 40000, 16384},
                        {65820, 0x80000000u, -4096}};
  for (const Case& c : cases) {
    AircraftModel aircraft;
    aircraft.apply_event(c.event, c.value);
    EXPECT_EQ(aircraft.token(sim::THROTTLE_POSITION), c.throttle) << static_cast<SINT32>(c.value);
  }
  // Values set directly are bounded like those an event brings: 20000 becomes 16384, -5 becomes 0,
  // and a gear lever at 3 becomes 1.
  AircraftModel aircraft;
  aircraft.set(sim::FLAPS_POSITION, 20000);
  aircraft.set(sim::SPOILERS_POSITION, -5);
  aircraft.set(GEAR_LEVER, 3);
  // A NaN compares false with both ends of the travel, so comparing against the limits would not
  // stop it; the throttle must keep its resting 0.
  aircraft.set(sim::THROTTLE_POSITION, std::nan(""));
  EXPECT_EQ(aircraft.token(sim::FLAPS_POSITION), 16384);
  EXPECT_EQ(aircraft.token(sim::SPOILERS_POSITION), 0);
  EXPECT_EQ(aircraft.token(GEAR_LEVER), 1);
  EXPECT_EQ(aircraft.token(sim::THROTTLE_POSITION), 0);  // not a number: the lever stays
}

// The approach logic sends speed hold on every pass while its condition
// holds: that engages speed hold, and leaves it engaged, where a click on
// the button would toggle it.
TEST(AircraftModel, AGaugesUpdatePassEngagesWhatAClickToggles) {
  // Both starts must end engaged: from 0 the first pass engages it, and from 1 no pass may turn it
  // off, as a toggle would.
  for (double before : {0.0, 1.0}) {
    AircraftModel aircraft;
    aircraft.set(sim::SPEED_HOLD, before);
    for (int pass = 0; pass < 5; ++pass) {
      aircraft.apply_event(sim::KEY_SPEED_HOLD, 0, model::Sender::update_pass);
      aircraft.advance(1.0 / model::PANEL_RATE);
    }
    EXPECT_EQ(aircraft.token(sim::SPEED_HOLD), 1) << before;
    // A second goes by so that the pilot's event counts as a fresh press and not as a repeat of
    // the passes before it.
    aircraft.advance(1);
    aircraft.apply_event(sim::KEY_SPEED_HOLD, 0, model::Sender::pilot);
    EXPECT_EQ(aircraft.token(sim::SPEED_HOLD), 0) << before;
  }
}

TEST(AircraftModel, AnEventNoGaugeSendsIsLoggedAndIgnored) {
  AircraftModel aircraft;
  // The clock is moved off 0 so that the time in the log entry can be told from a default.
  aircraft.advance(1);
  // This is a copy of the tokens, so the comparison after the event would show a change to any of
  // them.
  const auto before = aircraft.tokens();
  EXPECT_FALSE(aircraft.apply_event(12345, 7));
  EXPECT_EQ(aircraft.tokens(), before);
  // An assertion, since the lines below index the log and must not run when it is empty.
  ASSERT_EQ(aircraft.ignored_events().size(), 1u);
  EXPECT_EQ(aircraft.ignored_events()[0].event, 12345u);
  EXPECT_EQ(aircraft.ignored_events()[0].value, 7u);
  EXPECT_EQ(aircraft.ignored_events()[0].time, 1);
}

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
    // Presses come only once in REPEAT_CYCLES cycles, yet the starter is checked in each cycle: it
    // must stay engaged across the gaps between presses.
    if (i % model::REPEAT_CYCLES == 0) aircraft.apply_event(66300, 0);
    EXPECT_EQ(aircraft.token(STARTER), 1) << i;
    aircraft.advance(cycle);
  }
  // With the button let go, the starter must drop out while the engine settles at 58 percent under
  // its own power.
  aircraft.advance(5);
  EXPECT_EQ(aircraft.token(STARTER), 0);
  EXPECT_NEAR(aircraft.token(sim::ENGINE_RPM_PERCENT), 58, 1e-9);  // idle
  // Full throttle gives 58 + 42 * 16384 / 16384 = 100 percent, the same line from idle to full
  // that airborne() uses for its engine speed.
  aircraft.apply_event(65820, 16384);
  aircraft.advance(5);
  EXPECT_NEAR(aircraft.token(sim::ENGINE_RPM_PERCENT), 100, 1e-9);
}

// A single press must not carry the engine to the speed where it runs by itself; ten seconds later
// it has to read exactly 0, with no remnant of the push.
TEST(AircraftModel, AShortPushDoesNotStartTheEngine) {
  AircraftModel aircraft;
  aircraft.apply_event(66300, 0);
  aircraft.advance(10);
  EXPECT_EQ(aircraft.token(sim::ENGINE_RPM_PERCENT), 0);
}

TEST(AircraftModel, HeldTokensKeepTheirValueAgainstTheWorkings) {
  AircraftModel aircraft;
  // Left to itself, the stopped engine would read 0; holding the token keeps the model's own
  // workings from moving it as time passes.
  aircraft.hold(sim::ENGINE_RPM_PERCENT, 80);
  aircraft.advance(3);
  EXPECT_EQ(aircraft.token(sim::ENGINE_RPM_PERCENT), 80);
  aircraft.hold(sim::SELECTED_HEADING, 90);
  aircraft.apply_event(sim::KEY_SELECTED_HEADING_UP, 0);  // events still act on a held token
  EXPECT_EQ(aircraft.token(sim::SELECTED_HEADING), 91);
}

// ---- The flight

// In the air over the field at 3000 ft and 160 kt, heading north, the engine
// at the throttle's speed, gear and flaps up, the nose where level flight at
// that speed holds it.
AircraftModel airborne() {
  // The model starts at rest on the ground heading 360, and only what differs in flight is set
  // here. Settings a test makes afterwards override these.
  AircraftModel aircraft;
  aircraft.set(sim::INDICATED_ALTITUDE, 3000);
  aircraft.set(sim::INDICATED_AIRSPEED, 160);
  aircraft.set(sim::THROTTLE_POSITION, 11000);
  // At throttle 11000 this is 58 + 42 * 11000 / 16384, about 86.2 percent, so the engine does not
  // have to spool up or down at the start.
  aircraft.set(sim::ENGINE_RPM_PERCENT, 58 + 42 * 11000.0 / 16384);
  aircraft.set(sim::PITCH, 3);
  // Lever and position are set together: with the lever alone raised, the gear would still be
  // travelling during the first seconds of the flight.
  aircraft.set(sim::GEAR_LEVER, 0);
  aircraft.set(sim::GEAR_POSITION, 0);
  aircraft.set(sim::PARKING_BRAKE, 0);
  return aircraft;
}

// Both ends are included, so a range such as {0, 0} demands the exact value.
struct Range {
  ID token;
  double least, most;
};

// What the aircraft does from a start, the pilot's or the autopilot's settings
// made once: where it is after so long.
TEST(FlightModel, FliesFromEachStartWhereThePilotOrAutopilotSendsIt) {
  // Settings are made once and the model may then move them; held tokens keep their value for the
  // whole flight. A case that leaves out the last field holds nothing.
  struct Case {
    const char* what;
    bool in_the_air;
    std::vector<std::pair<ID, double>> settings;
    double seconds;
    std::vector<Range> after;
    std::vector<std::pair<ID, double>> held = {};  // by the pilot's hand throughout
  };
  // A positive bank is to the left. From 90 to 330 the left turn is 120 degrees and the right one
  // 240. Selected rates are in feet per minute but VERTICAL_SPEED is in feet per second: -1500 is
  // -25 and 600 is 10. Twenty seconds at -25 lose at most 500 ft, so the aircraft is still above
  // its selected 2000 ft and still descending when checked.
  const Case cases[] = {
      {"heading hold turns right onto the bug and rolls out level",
       true,
       {{sim::AUTOPILOT_ENGAGED, 1}, {sim::HEADING_HOLD, 1}, {sim::SELECTED_HEADING, 90}},
       90,
       {{sim::HEADING, 89, 91}, {sim::BANK, -1, 1}}},
      {"heading hold turns left the shorter way",
       true,
       {{sim::HEADING, 90}, {sim::AUTOPILOT_ENGAGED, 1}, {sim::HEADING_HOLD, 1}, {sim::SELECTED_HEADING, 330}},
       90,
       {{sim::HEADING, 329, 331}, {sim::BANK, -1, 1}}},
      {"altitude hold climbs to the selected altitude and levels off",
       true,
       {{sim::AUTOPILOT_ENGAGED, 1}, {sim::ALTITUDE_HOLD, 1}, {sim::SELECTED_ALTITUDE, 5000}},
       240,
       {{sim::INDICATED_ALTITUDE, 4950, 5050}, {sim::VERTICAL_SPEED, -1, 1}}},
      {"altitude hold descends at the selected rate",
       true,
       {{sim::AUTOPILOT_ENGAGED, 1},
        {sim::ALTITUDE_HOLD, 1},
        {sim::SELECTED_ALTITUDE, 2000},
        {sim::SELECTED_VERTICAL_SPEED, -1500}},
       20,
       {{sim::VERTICAL_SPEED, -25.5, -24.5}}},
      {"vertical speed hold holds the selected rate",
       true,
       {{sim::AUTOPILOT_ENGAGED, 1}, {sim::VERTICAL_SPEED_HOLD, 1}, {sim::SELECTED_VERTICAL_SPEED, 600}},
       30,
       {{sim::VERTICAL_SPEED, 9.5, 10.5}}},
      {"speed hold brings the selected speed",
       true,
       {{sim::AUTOPILOT_ENGAGED, 1}, {sim::SPEED_HOLD, 1}, {sim::SELECTED_SPEED, 200}},
       180,
       {{sim::INDICATED_AIRSPEED, 198, 202}}},
      {"speed hold slows to the selected speed",
       true,
       {{sim::AUTOPILOT_ENGAGED, 1},
        {sim::SPEED_HOLD, 1},
        {sim::SELECTED_SPEED, 130},
        {sim::ALTITUDE_HOLD, 1},
        {sim::SELECTED_ALTITUDE, 3000}},
       180,
       {{sim::INDICATED_AIRSPEED, 128, 132}, {sim::INDICATED_ALTITUDE, 2950, 3050}}},
      {"a left bank with the autopilot off turns left",
       true,
       {{sim::HEADING, 90}, {sim::BANK, 20}},
       10,
       {{sim::HEADING, 60, 85}, {sim::BANK, 20, 20}}},
      {"the autopilot alone holds the wings level",
       true,
       {{sim::BANK, -15}, {sim::AUTOPILOT_ENGAGED, 1}},
       10,
       {{sim::BANK, 0, 0}}},
      {"full power with the parking brake set: the aircraft stays",
       false,
       {{sim::THROTTLE_POSITION, 16384}, {sim::ENGINE_RPM_PERCENT, 100}},
       30,
       {{sim::INDICATED_AIRSPEED, 0, 0}, {sim::INDICATED_ALTITUDE, 0, 0}}},
      {"full power, brake off, the nose raised: it rolls, lifts off and climbs",
       false,
       {{sim::THROTTLE_POSITION, 16384}, {sim::ENGINE_RPM_PERCENT, 100}, {sim::PARKING_BRAKE, 0}},
       60,
       {{sim::INDICATED_ALTITUDE, 300, 3000}, {sim::VERTICAL_SPEED, 10, 60}},
       {{sim::PITCH, 10}}},
      {"the same with the nose left down: it rolls on and stays on the ground",
       false,
       {{sim::THROTTLE_POSITION, 16384}, {sim::ENGINE_RPM_PERCENT, 100}, {sim::PARKING_BRAKE, 0}},
       60,
       {{sim::INDICATED_ALTITUDE, 0, 0}, {sim::INDICATED_AIRSPEED, 150, 260}}},
      {"idle on the ground with the brake off: it barely rolls",
       false,
       {{sim::ENGINE_RPM_PERCENT, 58}, {sim::PARKING_BRAKE, 0}},
       30,
       {{sim::INDICATED_ALTITUDE, 0, 0}, {sim::INDICATED_AIRSPEED, 0, 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AircraftModel aircraft = c.in_the_air ? airborne() : AircraftModel();
    // Settings come after airborne(), so a case can replace its starting values, as the turns
    // starting from heading 90 do.
    for (const auto& [token, value] : c.settings) aircraft.set(token, value);
    for (const auto& [token, value] : c.held) aircraft.hold(token, value);
    aircraft.advance(c.seconds);
    for (const Range& range : c.after) {
      EXPECT_GE(aircraft.token(range.token), range.least) << "token " << range.token;
      EXPECT_LE(aircraft.token(range.token), range.most) << "token " << range.token;
    }
  }
}

// Every moment of the turn onto the bug: banked right (a negative bank) and
// turning right, never past the bug.
TEST(FlightModel, HeadingHoldTurnsTheWayItBanks) {
  AircraftModel aircraft = airborne();
  aircraft.set(sim::AUTOPILOT_ENGAGED, 1);
  aircraft.set(sim::HEADING_HOLD, 1);
  aircraft.set(sim::SELECTED_HEADING, 90);
  double heading = 360;
  double most_bank = 0;
  for (int second = 1; second <= 90; ++second) {
    aircraft.advance(1);
    const double now = aircraft.token(sim::HEADING);
    // The turn since the last second, brought into -180 to 180 so that passing north does not look
    // like a jump. From 360 to 3 it is fmod(183, 360) - 180 = 3; from 1 to 359 it is fmod(898,
    // 360) - 180 = -2. Adding 540 keeps the number given to fmod positive.
    const double turned = std::fmod(now - heading + 540, 360) - 180;
    EXPECT_LE(aircraft.token(sim::BANK), 0) << second;
    EXPECT_GE(turned, 0) << second;
    // The second half admits the start of the turn, when the heading may still read close to 360.
    EXPECT_TRUE(now <= 90.5 || now > 350) << second << ": " << now;
    most_bank = std::min(most_bank, aircraft.token(sim::BANK));
    heading = now;
  }
  EXPECT_NEAR(most_bank, -25, 1e-9);  // the autopilot's steepest bank, and no steeper
}

// The climb to the selected altitude at the selected rate (1000 ft/min with
// none selected), and the level-off without overshooting by more than 50 ft.
TEST(FlightModel, AltitudeHoldClimbsAtItsRateAndLevelsOff) {
  AircraftModel aircraft = airborne();
  aircraft.set(sim::AUTOPILOT_ENGAGED, 1);
  aircraft.set(sim::ALTITUDE_HOLD, 1);
  aircraft.set(sim::SELECTED_ALTITUDE, 5000);
  double highest = 0;
  for (int second = 1; second <= 240; ++second) {
    aircraft.advance(1);
    const double altitude = aircraft.token(sim::INDICATED_ALTITUDE);
    // The first seconds, while the climb builds up, and the last 200 ft, where it levels off, are
    // left out. In between, 1000 ft/min is 16.67 ft/s, hence the bounds 16 and 17.
    if (second >= 5 && altitude < 4800) {
      EXPECT_GE(aircraft.token(sim::VERTICAL_SPEED), 16) << second;
      EXPECT_LE(aircraft.token(sim::VERTICAL_SPEED), 17) << second;
    }
    // The peak is kept second by second, because an overshoot that had settled again would not
    // show in the final altitude.
    highest = std::max(highest, altitude);
  }
  EXPECT_LE(highest, 5050);
  EXPECT_NEAR(aircraft.token(sim::INDICATED_ALTITUDE), 5000, 50);
}

TEST(FlightModel, MorePowerClimbsAndFlapsAndGearSlowIt) {
  const auto after_a_minute = [](double throttle, bool flaps_and_gear) {
    AircraftModel aircraft = airborne();
    aircraft.set(sim::THROTTLE_POSITION, throttle);
    if (flaps_and_gear) {
      aircraft.set(sim::FLAPS_POSITION, 16384);
      aircraft.set(sim::GEAR_LEVER, 1);
    }
    aircraft.advance(60);
    return std::pair{aircraft.token(sim::INDICATED_AIRSPEED), aircraft.token(sim::INDICATED_ALTITUDE)};
  };
  const auto [cruise_speed, cruise_altitude] = after_a_minute(11000, false);
  const auto [full_speed, full_altitude] = after_a_minute(16384, false);
  const auto [dirty_speed, dirty_altitude] = after_a_minute(11000, true);
  // Extra power may go into speed or into height, so the two are weighed together, 10 ft counting
  // as one knot, rather than requiring both to rise.
  EXPECT_GT(full_speed + full_altitude / 10, cruise_speed + cruise_altitude / 10);
  EXPECT_LT(dirty_speed, cruise_speed - 20);
}

TEST(FlightModel, TheSameInputsGiveTheSameFlightToTheBit) {
  const auto fly = [] {
    AircraftModel aircraft = airborne();
    aircraft.set(sim::AUTOPILOT_ENGAGED, 1);
    aircraft.set(sim::HEADING_HOLD, 1);
    aircraft.set(sim::SELECTED_HEADING, 200);
    aircraft.set(sim::ALTITUDE_HOLD, 1);
    aircraft.set(sim::SPEED_HOLD, 1);
    // Each moment is worked out from the cycle number instead of by adding up periods, so rounding
    // does not build up over the 120 seconds.
    for (int cycle = 1; cycle <= 120 * model::PANEL_RATE; ++cycle)
      aircraft.advance_to(static_cast<double>(cycle) / model::PANEL_RATE);
    return aircraft.tokens();
  };
  const auto first = fly();
  const auto second = fly();
  // Equal sizes, together with at(), which throws on a missing token, show that both flights have
  // the same set of tokens.
  ASSERT_EQ(first.size(), second.size());
  // The bytes are compared because == would take 0.0 and -0.0 for equal and a NaN for different
  // from itself.
  for (const auto& [token, value] : first)
    EXPECT_EQ(std::memcmp(&value, &second.at(token), sizeof value), 0) << "token " << token;
}

// The approach: out to the east short of the field's course and then onto it, the
// approach mode flies onto the selected course through the field and down
// its glideslope, the deviations shrinking to nothing.
TEST(FlightModel, ApproachModeFliesTheCourseAndTheGlideslope) {
  AircraftModel aircraft = airborne();
  aircraft.set(sim::HEADING, 90);
  aircraft.set(sim::SELECTED_HEADING, 90);
  aircraft.set(sim::SELECTED_COURSE, 180);
  aircraft.set(sim::SELECTED_SPEED, 150);
  aircraft.set(sim::SELECTED_ALTITUDE, 2000);
  for (ID mode : {sim::AUTOPILOT_ENGAGED, sim::HEADING_HOLD, sim::SPEED_HOLD, sim::ALTITUDE_HOLD})
    aircraft.set(mode, 1);
  // Twenty seconds eastward put the aircraft well off the course, so that the approach mode has a
  // real deviation to remove.
  aircraft.advance(20);
  EXPECT_GT(aircraft.token(sim::COURSE_DEVIATION), 50);  // right of it: the course lies to the left
  aircraft.set(sim::APPROACH_MODE, 1);
  double lowest = 1e9;
  // The flight stops at the first whole second at or below 200 ft, so the deviations are read
  // while still on the glideslope; 900 seconds bounds it if the descent never comes.
  for (int second = 0; second < 900 && aircraft.token(sim::INDICATED_ALTITUDE) > 200; ++second) {
    aircraft.advance(1);
    lowest = std::min(lowest, aircraft.token(sim::INDICATED_ALTITUDE));
  }
  // Shows that the loop ended by altitude and not by running out of time, without which the checks
  // below would mean little.
  EXPECT_LE(lowest, 200);
  EXPECT_NEAR(aircraft.token(sim::COURSE_DEVIATION), 0, 3);
  EXPECT_NEAR(aircraft.token(sim::GLIDESLOPE_DEVIATION), 0, 5);
  EXPECT_NEAR(aircraft.token(sim::HEADING), 180, 3);
  // The sink rate on a 3 degree slope at the selected 150 kt: 150 * 1.6878 is about 253 ft/s, and
  // times tan 3 degrees about 13.3 ft/s downward.
  EXPECT_NEAR(aircraft.token(sim::VERTICAL_SPEED), -150 * 1.6878 * std::tan(3 * std::numbers::pi / 180), 2);
}

}  // namespace

// Every key event the model acts on can be named in a script, and every name
// stands for one of them.
TEST(ModelNames, EveryEventOfTheModelHasItsName) {
  std::set<ID> acted_on, named;
  for (const model::EventInfo& info : model::event_table()) acted_on.insert(info.event);
  for (const model::EventName& name : model::event_names()) {
    // insert() reports false when the event is already in the set, which means two names share it.
    EXPECT_TRUE(named.insert(name.event).second) << name.name << " names an event twice";
    // Looking the name up must lead back to its own event; one name given to two events would fail
    // for one of them.
    EXPECT_EQ(model::event_named(name.name), name.event);
  }
  // Comparing whole sets catches both faults: an event with no name, and a name for an event the
  // model has no entry for.
  EXPECT_EQ(named, acted_on);
}
