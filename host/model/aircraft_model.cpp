#include "aircraft_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

#include "simulator_numbers.h"

namespace model {

namespace {

// ---- Controls and their travel
constexpr double FULL_THROTTLE = 16384, FULL_REVERSE = -4096;
constexpr double FULL_SPOILERS = 16384;
constexpr double FULL_FLAPS = 16384;
constexpr double GEAR_UP = 0, GEAR_DOWN = 1;    // the lever's two places
constexpr double GEAR_DOWN_AND_LOCKED = 16383;  // the green lamps light above 16380
constexpr double GEAR_TRAVEL_SECONDS = 5;

// ---- Engine
constexpr double STARTER_HOLD_SECONDS = 0.4;  // longer than a repeat period: a held button stays in
constexpr double STARTER_SPIN_RPM = 25, LIGHT_OFF_RPM = 20, IDLE_RPM = 58;
constexpr double STARTER_SPIN_UP_PER_SECOND = 6, ENGINE_SPOOL_PER_SECOND = 12;
constexpr double IDLE_THRUST = 0.08;    // of full power's, at idle
constexpr double REVERSE_THRUST = 0.4;  // of full power's, backwards, at full reverse

// ---- Airframe. Full power pushes the aircraft on at this rate at rest, and
// holds it level at the top speed clean; drag grows with the square of the
// speed, and flaps, gear and spoilers add their shares of it.
constexpr double FULL_POWER_KNOTS_PER_SECOND = 6;
constexpr double CLEAN_TOP_SPEED_KNOTS = 260;
constexpr double DRAG_PER_KNOT_SQUARED = FULL_POWER_KNOTS_PER_SECOND / (CLEAN_TOP_SPEED_KNOTS * CLEAN_TOP_SPEED_KNOTS);
constexpr double FLAPS_DRAG = 0.8, GEAR_DRAG = 0.4, SPOILERS_DRAG = 1.0;  // added to the clean drag, fully out
// The wing flies this far above the flight path at the reference speed clean,
// with the square of the reference over the speed; full flaps lift it at a
// smaller angle. Past the stalling angle the wing gives no more lift.
constexpr double REFERENCE_SPEED_KNOTS = 160;
constexpr double REFERENCE_ANGLE_OF_ATTACK = 3;
constexpr double FULL_FLAPS_ANGLE_SHARE = 0.6;
constexpr double STALLING_ANGLE_OF_ATTACK = 15;
// On the wheels: rolling resistance, and the brake, stronger than full power
// so that a braked aircraft stays where it is.
constexpr double ROLLING_KNOTS_PER_SECOND = 0.3;
constexpr double BRAKE_KNOTS_PER_SECOND = 8;
// How fast the attitude follows what the pilot or the autopilot commands.
constexpr double ROLL_DEGREES_PER_SECOND = 5;
constexpr double LEAST_LOAD = -2, MOST_LOAD = 6;  // the g-meter's reading when a script jerks the attitude
constexpr double PITCH_DEGREES_PER_SECOND = 3;

// ---- Autopilot
constexpr double AUTOPILOT_MOST_BANK = 25;
constexpr double BANK_PER_DEGREE_OF_HEADING = 1.5;  // bank the autopilot takes for each degree still to turn
constexpr double AUTOPILOT_PITCH_UP = 15, AUTOPILOT_PITCH_DOWN = -10;
constexpr double DEFAULT_FEET_PER_MINUTE = 1000;  // the altitude hold's rate with none selected
constexpr double ALTITUDE_CAPTURE_SECONDS = 8;    // closes the last stretch to the selected altitude
constexpr double SPEED_CAPTURE_SECONDS = 10;
constexpr double SPEED_HOLD_MOST_KNOTS_PER_SECOND = 1.5;
constexpr double THROTTLE_PER_SECOND = 8000;   // how fast the speed hold moves the throttle
constexpr double COURSE_CAPTURE_SECONDS = 30;  // closes the distance off the course
constexpr double MOST_INTERCEPT_DEGREES = 30;
constexpr double GLIDESLOPE_CAPTURE_SECONDS = 8;
constexpr double GLIDESLOPE_CAPTURE_FEET = 50;  // the approach mode takes the glideslope this close below or above it
// Low over the runway the approach mode flares: the descent eases as the
// ground comes up, to a gentle touchdown.
constexpr double FLARE_FEET = 50, FLARE_SECONDS = 4, TOUCHDOWN_FEET_PER_SECOND = 2;

// ---- The field whose radio aids the panel receives: its localizer and
// glideslope serve the selected course through its threshold, and the radio
// compass points at it.
constexpr double FIELD_EAST_FEET = 10000, FIELD_NORTH_FEET = -52000;
constexpr double GLIDESLOPE_DEGREES = 3;
constexpr double COURSE_FULL_SCALE_FEET = 6076;  // a nautical mile off the course deflects the bar fully
constexpr double COURSE_FULL_SCALE = 127;
constexpr double GLIDESLOPE_FEET_PER_UNIT = 100.0 / 28;  // 100 feet above the glideslope move the pointer 28 units down
constexpr double GLIDESLOPE_FULL_SCALE = 84;

// ---- Units and the world
constexpr double CLOCK_START_SECONDS = 10 * 3600;  // the flight starts at 10:00:00
constexpr double HPA_PER_INHG = 33.8639;
constexpr double STANDARD_HPA = 1013.25;
constexpr double FEET_PER_METRE = 3.2808;
constexpr double KNOTS_PER_METRE_PER_SECOND = 1.94384;
constexpr double FEET_PER_SECOND_PER_KNOT = FEET_PER_METRE / KNOTS_PER_METRE_PER_SECOND;
constexpr double GRAVITY = 9.80665;  // metres per second squared
constexpr double GRAVITY_KNOTS_PER_SECOND = GRAVITY * KNOTS_PER_METRE_PER_SECOND;
constexpr double TRUE_AIRSPEED_GAIN_PER_FOOT = 0.02 / 1000;  // true airspeed over indicated grows 2 % a thousand feet
constexpr double UNITS_PER_G = 624;
constexpr double RANKINE_PER_KELVIN = 1.8;
constexpr double TOGGLE_PRESS_SECONDS = 0.1;
constexpr double LONGEST_STEP_SECONDS = 1.0 / PANEL_RATE;

const std::vector<TokenInfo> TOKENS = {
    {sim::CLOCK_HOUR, "clock_hour", 10},
    {sim::CLOCK_MINUTE, "clock_minute", 0},
    {sim::CLOCK_SECOND, "clock_second", 0},
    {sim::RELATIVE_BEARING, "radio_bearing", 0, true},
    {sim::COURSE_DEVIATION, "course_deviation", 0},
    {sim::GLIDESLOPE_DEVIATION, "glideslope_deviation", 0},
    {sim::TWO_STATE_60, "state_60", 0},
    {sim::INDICATED_AIRSPEED, "airspeed", 0},
    {sim::SPEED_LIMIT, "speed_limit_128ths", 350 * 128},
    {sim::INCLINOMETER_BALL, "inclinometer_ball", 0},
    {sim::INDICATED_ALTITUDE, "altitude", 0},
    {sim::BAROMETRIC_HECTOPASCALS, "barometric_hpa", STANDARD_HPA},
    {sim::BAROMETRIC_INCHES_OF_MERCURY, "barometric_inhg", 29.92},
    {sim::PITCH, "pitch", 0},
    {sim::BANK, "bank", 0},
    {sim::HEADING, "heading", 360, true},
    {sim::AUTOPILOT_ENGAGED, "autopilot", 0},
    {sim::NAV_MODE, "nav_mode", 0},
    {sim::HEADING_HOLD, "heading_hold", 0},
    {sim::SELECTED_HEADING, "selected_heading", 360, true},
    {sim::ALTITUDE_HOLD, "altitude_hold", 0},
    {sim::SELECTED_ALTITUDE, "selected_altitude", 5000},
    {sim::APPROACH_MODE, "approach_mode", 0},
    {sim::SPEED_HOLD, "speed_hold", 0},
    {sim::SELECTED_SPEED, "selected_speed", 180},
    {sim::VERTICAL_SPEED_HOLD, "vertical_speed_hold", 0},
    {sim::SELECTED_VERTICAL_SPEED, "selected_vertical_speed", 0},
    {sim::THROTTLE_POSITION, "throttle", 0},
    {sim::PARKING_BRAKE, "parking_brake", 1},
    {sim::SPOILERS_POSITION, "spoilers", 0},
    {sim::FLAPS_POSITION, "flaps", 0},
    {sim::VALUE_329, "value_329", 0},
    {sim::GEAR_LEVER, "gear_lever", 1},
    {sim::GEAR_POSITION, "gear_position", GEAR_DOWN_AND_LOCKED},
    {sim::CLOCK_READOUT, "clock_readout", 0},
    {sim::OUTSIDE_TEMPERATURE, "outside_temperature", 15},
    {sim::NORMAL_ACCELERATION, "normal_acceleration", 624},
    {sim::SUPPLY_SWITCH, "supply_switch", 1},
    {sim::VALUE_390, "token_390", 0},
    {sim::VERTICAL_SPEED, "vertical_speed", 0},
    {sim::OIL_PRESSURE, "oil_pressure", 0},
    {sim::STARTER, "starter", 0},
    {sim::EXHAUST_GAS_TEMPERATURE, "exhaust_temperature", (15 + 273) * RANKINE_PER_KELVIN},
    {sim::HEIGHT, "height", 0},
    {sim::SUPPLY_LEVEL, "supply_level", 100},
    {sim::ENGINE_RPM_PERCENT, "engine_rpm", 0},
    {sim::FUEL_FLOW, "fuel_flow", 0},
    {sim::HYDRAULIC_PRESSURE, "hydraulic_pressure", 0},
    {sim::FUEL_QUANTITY, "fuel_quantity", 3200},
    {sim::TRUE_AIRSPEED, "true_airspeed", 0},
    {sim::SELECTED_COURSE, "selected_course", 360, true},
    {sim::FUEL_PRESSURE, "fuel_pressure", 0},
};

constexpr double radians(double degrees) { return degrees * std::numbers::pi / 180; }
constexpr double degrees(double radians) { return radians * 180 / std::numbers::pi; }

// Headings and courses run 1 to 360, as a compass shows them.
double wrapped_heading(double degrees) {
  // fmod keeps the sign of its input, so zero and negative results are lifted by a turn: 361 gives
  // 1, 0 gives 360 and -1 gives 359.
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped <= 0) wrapped += 360;
  return wrapped;
}

// The turn from heading `from` to `to` the shorter way: positive to the right.
double turn_to(double from, double to) {
  double turn = std::fmod(to - from, 360.0);
  if (turn > 180) turn -= 360;
  if (turn <= -180) turn += 360;
  return turn;
}

// Moves `from` toward `to` by at most `most`.
double toward(double from, double to, double most) {
  // The result stops at the target instead of overshooting: from 10 toward 12 by at most 5 gives
  // 12. The limit must not be negative, or the value would move away from the target.
  return from < to ? std::min(to, from + most) : std::max(to, from - most);
}

// Where each control can go; a value beyond is taken as the end of its travel.
struct Travel {
  ID token;
  double least, most;
};
constexpr Travel TRAVELS[] = {
    {sim::THROTTLE_POSITION, FULL_REVERSE, FULL_THROTTLE},
    {sim::FLAPS_POSITION, 0, FULL_FLAPS},
    {sim::SPOILERS_POSITION, 0, FULL_SPOILERS},
    {sim::GEAR_LEVER, GEAR_UP, GEAR_DOWN},
    {sim::PARKING_BRAKE, 0, 1},
};

// ---- What the key events do

// Steps in whole units (degrees, feet, knots, hectopascals), as integer
// template arguments, which every compiler we build with takes.
template <ID Token, int By>
void step_heading(AircraftModel& a, UINT32, Sender) {
  a.set(Token, wrapped_heading(a.token(Token) + By));
}
template <ID Token, int By>
void step_at_least_zero(AircraftModel& a, UINT32, Sender) {
  a.set(Token, std::max(0.0, a.token(Token) + By));
}
template <ID Token, int By>
void step(AircraftModel& a, UINT32, Sender) {
  a.set(Token, a.token(Token) + By);
}
template <ID Token, int Tenths>
void step_tenths(AircraftModel& a, UINT32, Sender) {
  a.set(Token, a.token(Token) + Tenths / 10.0);
}
template <ID Token, const double& Value>
void set_to(AircraftModel& a, UINT32, Sender) {
  a.set(Token, Value);
}
// A pilot's press toggles the mode once; a gauge's update pass engages it,
// however often it sends.
template <ID Token>
void toggle(AircraftModel& a, UINT32, Sender sender) {
  if (sender == Sender::update_pass)
    a.set(Token, 1);
  else if (a.first_of_press(Token))
    a.set(Token, a.token(Token) == 0 ? 1 : 0);
}
template <int By>
void step_barometric_setting(AircraftModel& a, UINT32, Sender) {
  a.set_barometric_hpa(a.barometric_hpa() + By);
}
// The value is a 32-bit word; the throttle's is a signed position.
void set_throttle(AircraftModel& a, UINT32 value, Sender) {
  a.set(sim::THROTTLE_POSITION, static_cast<double>(static_cast<SINT32>(value)));
}
void engage_starter(AircraftModel& a, UINT32, Sender) { a.engage_starter(); }
// Low over the runway the throttle comes back to idle, taken from the speed
// hold, which would otherwise push it up again.
void retard_throttle(AircraftModel& a, UINT32, Sender) {
  a.set(sim::SPEED_HOLD, 0);
  a.set(sim::THROTTLE_POSITION, 0);
}

// Steps act on every event, so a held knob keeps turning; toggles act once
// per press.
const std::vector<EventInfo> EVENTS = {
    {sim::KEY_AUTOPILOT, "autopilot", toggle<sim::AUTOPILOT_ENGAGED>},
    {sim::KEY_LOW_HEIGHT, "low height: throttle to idle", retard_throttle},
    {sim::KEY_COURSE_DOWN, "selected course -1", step_heading<sim::SELECTED_COURSE, -1>},
    {sim::KEY_COURSE_UP, "selected course +1", step_heading<sim::SELECTED_COURSE, 1>},
    {sim::KEY_APPROACH_MODE, "approach mode", toggle<sim::APPROACH_MODE>},
    {sim::KEY_HEADING_HOLD, "heading hold", toggle<sim::HEADING_HOLD>},
    {sim::KEY_NAV_MODE, "nav mode", toggle<sim::NAV_MODE>},
    {sim::KEY_PARKING_BRAKES, "parking brake", toggle<sim::PARKING_BRAKE>},
    {sim::KEY_CLOCK_READOUT_UP, "clock readout +0.1", step_tenths<sim::CLOCK_READOUT, 1>},
    {sim::KEY_CLOCK_READOUT_DOWN, "clock readout -0.1", step_tenths<sim::CLOCK_READOUT, -1>},
    {sim::KEY_APPROACH_FIRST, "approach: landing flaps", set_to<sim::FLAPS_POSITION, FULL_FLAPS>},
    {sim::KEY_ALTITUDE_HOLD, "altitude hold", toggle<sim::ALTITUDE_HOLD>},
    {sim::KEY_THROTTLE_SET, "throttle set", set_throttle},
    {sim::KEY_SELECTED_HEADING_UP, "selected heading +1", step_heading<sim::SELECTED_HEADING, 1>},
    {sim::KEY_SELECTED_HEADING_DOWN, "selected heading -1", step_heading<sim::SELECTED_HEADING, -1>},
    {sim::KEY_BAROMETRIC_SETTING_UP, "barometric setting +1 hPa", step_barometric_setting<1>},
    {sim::KEY_BAROMETRIC_SETTING_DOWN, "barometric setting -1 hPa", step_barometric_setting<-1>},
    {sim::KEY_VERTICAL_SPEED_HOLD, "vertical speed hold", toggle<sim::VERTICAL_SPEED_HOLD>},
    {sim::KEY_SPEED_HOLD, "speed hold", toggle<sim::SPEED_HOLD>},
    {sim::KEY_SELECTED_ALTITUDE_UP, "selected altitude +100 ft", step_at_least_zero<sim::SELECTED_ALTITUDE, 100>},
    {sim::KEY_SELECTED_ALTITUDE_DOWN, "selected altitude -100 ft", step_at_least_zero<sim::SELECTED_ALTITUDE, -100>},
    {sim::KEY_SELECTED_VERTICAL_SPEED_UP, "selected vertical speed +100 ft/min",
     step<sim::SELECTED_VERTICAL_SPEED, 100>},
    {sim::KEY_SELECTED_VERTICAL_SPEED_DOWN, "selected vertical speed -100 ft/min",
     step<sim::SELECTED_VERTICAL_SPEED, -100>},
    {sim::KEY_SELECTED_SPEED_UP, "selected speed +1 kt", step_at_least_zero<sim::SELECTED_SPEED, 1>},
    {sim::KEY_SELECTED_SPEED_DOWN, "selected speed -1 kt", step_at_least_zero<sim::SELECTED_SPEED, -1>},
    {sim::KEY_APPROACH_SECOND, "approach: gear down", set_to<sim::GEAR_LEVER, GEAR_DOWN>},
    {sim::KEY_SPOILERS_OUT, "spoilers out", set_to<sim::SPOILERS_POSITION, FULL_SPOILERS>},
    {sim::KEY_GEAR_DOWN, "gear lever down", set_to<sim::GEAR_LEVER, GEAR_DOWN>},
    {sim::KEY_GEAR_UP, "gear lever up", set_to<sim::GEAR_LEVER, GEAR_UP>},
    {sim::KEY_TOGGLE_STARTER, "starter", engage_starter},
};

// ---- The flight

// How far above its flight path the wing flies at this speed and flaps.
double angle_of_attack(double indicated_knots, double flaps_share) {
  const double flaps = 1 - (1 - FULL_FLAPS_ANGLE_SHARE) * flaps_share;
  if (indicated_knots <= 0) return STALLING_ANGLE_OF_ATTACK;
  const double ratio = REFERENCE_SPEED_KNOTS / indicated_knots;
  return std::min(STALLING_ANGLE_OF_ATTACK, REFERENCE_ANGLE_OF_ATTACK * ratio * ratio * flaps);
}

// The share of full power's push the engine gives: forward from idle to full
// as it spools up, backwards with the lever in reverse.
double thrust_share(bool running, double rpm, double throttle) {
  if (!running) return 0;
  const double spool = std::clamp((rpm - IDLE_RPM) / (100 - IDLE_RPM), 0.0, 1.0);
  return throttle < 0 ? -REVERSE_THRUST * spool : IDLE_THRUST + (1 - IDLE_THRUST) * spool;
}

// The lever's share of its travel, forward or in reverse, that the engine spools to.
double lever_share(double throttle) {
  return throttle < 0 ? std::min(1.0, throttle / FULL_REVERSE) : std::min(1.0, throttle / FULL_THROTTLE);
}

}  // namespace

const std::vector<TokenInfo>& token_table() { return TOKENS; }
const std::vector<EventInfo>& event_table() { return EVENTS; }

// Null means the table has no such token. A pointer into the table stays valid while the program
// runs, because the table is constant.
const TokenInfo* find_token(ID token) {
  for (const TokenInfo& info : TOKENS)
    if (info.token == token) return &info;
  return nullptr;
}

// Text counts as a number only when all of it parses: "75" looks up token 75, while "75x" is
// compared with the names. A number that has no row gives null without trying the names.
const TokenInfo* find_token(const std::string& name_or_number) {
  ID number = 0;
  const char* end = name_or_number.data() + name_or_number.size();
  if (auto [ptr, error] = std::from_chars(name_or_number.data(), end, number);
      !name_or_number.empty() && error == std::errc() && ptr == end)
    return find_token(number);
  for (const TokenInfo& info : TOKENS)
    if (name_or_number == info.name) return &info;
  return nullptr;
}

const EventInfo* find_event(ID event) {
  for (const EventInfo& info : EVENTS)
    if (info.event == event) return &info;
  return nullptr;
}

AircraftModel::AircraftModel() : barometric_hpa_(STANDARD_HPA) {
  for (const TokenInfo& info : TOKENS) tokens_[info.token] = info.resting;
  show_navigation();
}

// A token that was never set reads as 0, the same as one set to 0.
double AircraftModel::token(ID token) const {
  const auto found = tokens_.find(token);
  return found == tokens_.end() ? 0.0 : found->second;
}

// Nothing in this class takes a token out of held_, so a hold lasts as long as the model. A later
// set still replaces the value, and that new value is then the one kept.
void AircraftModel::hold(ID token, double value) {
  held_.insert(token);
  set(token, value);
}

void AircraftModel::release(ID token) { held_.erase(token); }

void AircraftModel::set(ID token, double value) {
  for (const Travel& travel : TRAVELS)
    if (travel.token == token)
      value = std::isnan(value) ? this->token(token) : std::clamp(value, travel.least, travel.most);
  tokens_[token] = value;
  if (token == sim::BAROMETRIC_HECTOPASCALS) barometric_hpa_ = value;
}

void AircraftModel::derive(ID token, double value) {
  if (!held_.contains(token)) tokens_[token] = value;
}

bool AircraftModel::apply_event(ID event, UINT32 value, Sender sender) {
  const EventInfo* info = find_event(event);
  if (!info) {
    ignored_.push_back({time_, event, value});
    return false;
  }
  info->apply(*this, value, sender);
  return true;
}

bool AircraftModel::first_of_press(ID toggled_token) {
  const auto last = last_toggle_.find(toggled_token);
  const bool first = last == last_toggle_.end() || time_ - last->second > TOGGLE_PRESS_SECONDS;
  last_toggle_[toggled_token] = time_;
  return first;
}

void AircraftModel::engage_starter() {
  starter_left_ = STARTER_HOLD_SECONDS;
  set(sim::STARTER, 1);
}

void AircraftModel::set_barometric_hpa(double hpa) {
  barometric_hpa_ = hpa;
  set(sim::BAROMETRIC_HECTOPASCALS, hpa);
  set(sim::BAROMETRIC_INCHES_OF_MERCURY, std::round(hpa / HPA_PER_INHG * 100) / 100);
}

void AircraftModel::advance(double seconds) { advance_to(time_ + seconds); }

void AircraftModel::advance_to(double time) {
  const double seconds = time - time_;
  time_ = time;
  if (seconds > 0) {
    const double steps = std::ceil(seconds / LONGEST_STEP_SECONDS - 1e-9);
    for (int i = 0; i < static_cast<int>(steps); ++i) step(seconds / steps);
  }
  const long clock = std::lround(std::floor(CLOCK_START_SECONDS + time_));
  derive(sim::CLOCK_HOUR, static_cast<double>(clock / 3600 % 24));
  derive(sim::CLOCK_MINUTE, static_cast<double>(clock / 60 % 60));
  derive(sim::CLOCK_SECOND, static_cast<double>(clock % 60));
}

void AircraftModel::step(double seconds) {
  // The gear runs through its travel toward where the lever points.
  const double gear_target = token(sim::GEAR_LEVER) >= 0.5 ? GEAR_DOWN_AND_LOCKED : 0;
  derive(sim::GEAR_POSITION,
         toward(token(sim::GEAR_POSITION), gear_target, GEAR_DOWN_AND_LOCKED / GEAR_TRAVEL_SECONDS * seconds));
  run_engine(seconds);
  fly(seconds);
  show_navigation();
}

void AircraftModel::run_engine(double seconds) {
  // The starter stays in while its button is pressed again within the hold
  // time; it spins the engine up until the engine lights and runs by itself.
  if (starter_left_ > 0) {
    starter_left_ -= seconds;
    if (starter_left_ <= 0) derive(sim::STARTER, 0);
  }
  const double rpm = token(sim::ENGINE_RPM_PERCENT);
  const bool supplied = token(sim::SUPPLY_SWITCH) != 0 && token(sim::FUEL_QUANTITY) > 0;
  if (!supplied) engine_running_ = false;
  if (supplied && (rpm >= IDLE_RPM || (token(sim::STARTER) != 0 && rpm >= LIGHT_OFF_RPM))) engine_running_ = true;
  double rpm_target = 0, spool = ENGINE_SPOOL_PER_SECOND;
  if (engine_running_) {
    rpm_target = IDLE_RPM + (100 - IDLE_RPM) * lever_share(token(sim::THROTTLE_POSITION));
  } else if (token(sim::STARTER) != 0) {
    rpm_target = STARTER_SPIN_RPM;
    spool = STARTER_SPIN_UP_PER_SECOND;
  }
  derive(sim::ENGINE_RPM_PERCENT, toward(rpm, rpm_target, spool * seconds));

  // What the turning engine drives: its pumps, its fuel flow and its heat.
  const double n = token(sim::ENGINE_RPM_PERCENT) / 100;
  const double flow = engine_running_ ? 900 * n * n : 0;
  derive(sim::OIL_PRESSURE, 13500 * std::min(1.0, n / 0.5));
  derive(sim::HYDRAULIC_PRESSURE, 20500 * std::min(1.0, n / 0.4));
  derive(sim::FUEL_PRESSURE, 1800 * std::min(1.0, n / 0.3));
  derive(sim::FUEL_FLOW, flow);
  const double exhaust_celsius = engine_running_ ? 380 + 420 * (n - IDLE_RPM / 100) : 15 + 200 * n;
  derive(sim::EXHAUST_GAS_TEMPERATURE, (exhaust_celsius + 273) * RANKINE_PER_KELVIN);
  derive(sim::FUEL_QUANTITY, std::max(0.0, token(sim::FUEL_QUANTITY) - flow / 3600 * seconds));
}

void AircraftModel::fly(double seconds) {
  const double altitude = token(sim::INDICATED_ALTITUDE);
  const bool on_ground = altitude <= 0;
  const double indicated = token(sim::INDICATED_AIRSPEED);
  const double flaps = token(sim::FLAPS_POSITION) / FULL_FLAPS;
  const double gear = token(sim::GEAR_POSITION) / GEAR_DOWN_AND_LOCKED;
  const double spoilers = token(sim::SPOILERS_POSITION) / FULL_SPOILERS;

  // The attitude: the autopilot's when it flies, else where the pilot put
  // it. On the wheels the wings are level and the nose settles on the nose
  // wheel unless the pilot holds it up.
  if (token(sim::AUTOPILOT_ENGAGED) == 1 && !on_ground) {
    fly_autopilot(seconds);
  } else {
    on_glideslope_ = false;
  }
  if (on_ground) {
    derive(sim::BANK, 0);
    derive(sim::PITCH, toward(token(sim::PITCH), 0, PITCH_DEGREES_PER_SECOND * seconds));
  }
  const double pitch = token(sim::PITCH);
  const double bank = token(sim::BANK);

  // The flight path lies the wing's angle of attack below the nose; on the
  // wheels the aircraft lifts off once it points above the ground.
  double path = pitch - angle_of_attack(indicated, flaps);
  if (on_ground) path = std::max(0.0, path);
  const double true_knots = indicated * (1 + TRUE_AIRSPEED_GAIN_PER_FOOT * altitude);
  const double true_feet_per_second = true_knots * FEET_PER_SECOND_PER_KNOT;
  double climb = true_feet_per_second * std::sin(radians(path));

  // The airspeed: the engine's push against drag and the climb.
  const double drag = DRAG_PER_KNOT_SQUARED * indicated * indicated *
                      (1 + FLAPS_DRAG * flaps + GEAR_DRAG * gear + SPOILERS_DRAG * spoilers);
  const double thrust = FULL_POWER_KNOTS_PER_SECOND *
                        thrust_share(engine_running_, token(sim::ENGINE_RPM_PERCENT), token(sim::THROTTLE_POSITION));
  double acceleration = thrust - drag - GRAVITY_KNOTS_PER_SECOND * std::sin(radians(path));
  if (on_ground && indicated > 0) acceleration -= ROLLING_KNOTS_PER_SECOND;
  if (on_ground && token(sim::PARKING_BRAKE) != 0) acceleration -= BRAKE_KNOTS_PER_SECOND;
  derive(sim::INDICATED_AIRSPEED, std::max(0.0, indicated + acceleration * seconds));

  // The height: down to the ground at most, where the wheels take the descent.
  double new_altitude = altitude + climb * seconds;
  if (new_altitude <= 0) {
    new_altitude = 0;
    climb = std::max(0.0, climb);
  }
  derive(sim::INDICATED_ALTITUDE, new_altitude);
  derive(sim::VERTICAL_SPEED, climb);

  // A coordinated turn: the rate the bank and the true airspeed give, left
  // for a positive bank. On the wheels the aircraft rolls straight on.
  const double true_metres_per_second = true_knots / KNOTS_PER_METRE_PER_SECOND;
  const double heading = token(sim::HEADING);
  if (!on_ground && true_metres_per_second > 1) {
    const double turn_degrees_per_second = -degrees(GRAVITY * std::tan(radians(bank)) / true_metres_per_second);
    derive(sim::HEADING, wrapped_heading(heading + turn_degrees_per_second * seconds));
  }
  const double ground_feet = true_feet_per_second * std::cos(radians(path)) * seconds;
  east_ += ground_feet * std::sin(radians(heading));
  north_ += ground_feet * std::cos(radians(heading));

  // The g-meter: the turn's load and the pull into a climb or out of a dive.
  const double path_turn = radians(path - flight_path_degrees_) / seconds;
  flight_path_degrees_ = path;
  const double load = on_ground && path <= 0 ? 1
                                             : std::cos(radians(path)) / std::cos(radians(bank)) +
                                                   true_metres_per_second * path_turn / GRAVITY;
  derive(sim::NORMAL_ACCELERATION, UNITS_PER_G * std::clamp(load, LEAST_LOAD, MOST_LOAD));

  derive(sim::HEIGHT, token(sim::INDICATED_ALTITUDE) / FEET_PER_METRE);
  derive(sim::TRUE_AIRSPEED, true_metres_per_second);
}

void AircraftModel::fly_autopilot(double seconds) {
  const double indicated = token(sim::INDICATED_AIRSPEED);
  const double altitude = token(sim::INDICATED_ALTITUDE);
  const double true_feet_per_second =
      std::max(1.0, indicated * (1 + TRUE_AIRSPEED_GAIN_PER_FOOT * altitude) * FEET_PER_SECOND_PER_KNOT);
  const double course = token(sim::SELECTED_COURSE);
  const double off_course = token(sim::COURSE_DEVIATION) / COURSE_FULL_SCALE * COURSE_FULL_SCALE_FEET;
  const bool approach = token(sim::APPROACH_MODE) == 1;

  // Lateral: the course (approach or nav), else the selected heading, else
  // wings level. On the course it steers back toward the line the farther
  // off it is, at most at the intercept angle.
  std::optional<double> wanted_heading;
  if (approach || token(sim::NAV_MODE) == 1) {
    const double intercept = degrees(off_course / (true_feet_per_second * COURSE_CAPTURE_SECONDS));
    wanted_heading = course - std::clamp(intercept, -MOST_INTERCEPT_DEGREES, MOST_INTERCEPT_DEGREES);
  } else if (token(sim::HEADING_HOLD) == 1) {
    wanted_heading = token(sim::SELECTED_HEADING);
  }
  const double wanted_bank =
      wanted_heading ? -std::clamp(BANK_PER_DEGREE_OF_HEADING * turn_to(token(sim::HEADING), *wanted_heading),
                                   -AUTOPILOT_MOST_BANK, AUTOPILOT_MOST_BANK)
                     : 0;
  derive(sim::BANK, toward(token(sim::BANK), wanted_bank, ROLL_DEGREES_PER_SECOND * seconds));

  // Vertical: the glideslope once captured (and at its foot the flare), else the selected altitude at
  // the selected rate, else the selected vertical speed, else the attitude
  // as it is. The nose goes where that climb needs it.
  const double above_glideslope = token(sim::GLIDESLOPE_DEVIATION) * GLIDESLOPE_FEET_PER_UNIT;
  if (!approach) on_glideslope_ = false;
  if (approach && glideslope_ahead_ && std::abs(above_glideslope) < GLIDESLOPE_CAPTURE_FEET &&
      std::abs(token(sim::COURSE_DEVIATION)) < COURSE_FULL_SCALE / 2)
    on_glideslope_ = true;
  std::optional<double> wanted_climb;  // feet per second
  const double selected_rate = token(sim::SELECTED_VERTICAL_SPEED) / 60;
  if (on_glideslope_ && altitude < FLARE_FEET) {
    wanted_climb = -std::max(TOUCHDOWN_FEET_PER_SECOND, altitude / FLARE_SECONDS);
  } else if (on_glideslope_) {
    wanted_climb =
        -true_feet_per_second * std::tan(radians(GLIDESLOPE_DEGREES)) - above_glideslope / GLIDESLOPE_CAPTURE_SECONDS;
  } else if (token(sim::ALTITUDE_HOLD) == 1) {
    const double rate = selected_rate == 0 ? DEFAULT_FEET_PER_MINUTE / 60 : std::abs(selected_rate);
    wanted_climb = std::clamp((token(sim::SELECTED_ALTITUDE) - altitude) / ALTITUDE_CAPTURE_SECONDS, -rate, rate);
  } else if (token(sim::VERTICAL_SPEED_HOLD) == 1) {
    wanted_climb = selected_rate;
  }
  if (wanted_climb) {
    const double path = degrees(std::asin(std::clamp(*wanted_climb / true_feet_per_second, -1.0, 1.0)));
    const double wanted_pitch = std::clamp(path + angle_of_attack(indicated, token(sim::FLAPS_POSITION) / FULL_FLAPS),
                                           AUTOPILOT_PITCH_DOWN, AUTOPILOT_PITCH_UP);
    derive(sim::PITCH, toward(token(sim::PITCH), wanted_pitch, PITCH_DEGREES_PER_SECOND * seconds));
  }

  // Speed: the throttle set for the push that holds the selected speed, or
  // closes on it, against drag and the climb.
  if (token(sim::SPEED_HOLD) == 1) {
    const double flaps = token(sim::FLAPS_POSITION) / FULL_FLAPS;
    const double gear = token(sim::GEAR_POSITION) / GEAR_DOWN_AND_LOCKED;
    const double spoilers = token(sim::SPOILERS_POSITION) / FULL_SPOILERS;
    const double drag = DRAG_PER_KNOT_SQUARED * indicated * indicated *
                        (1 + FLAPS_DRAG * flaps + GEAR_DRAG * gear + SPOILERS_DRAG * spoilers);
    const double wanted_acceleration = std::clamp((token(sim::SELECTED_SPEED) - indicated) / SPEED_CAPTURE_SECONDS,
                                                  -SPEED_HOLD_MOST_KNOTS_PER_SECOND, SPEED_HOLD_MOST_KNOTS_PER_SECOND);
    const double push =
        (drag + GRAVITY_KNOTS_PER_SECOND * std::sin(radians(flight_path_degrees_)) + wanted_acceleration) /
        FULL_POWER_KNOTS_PER_SECOND;
    const double lever = std::clamp((push - IDLE_THRUST) / (1 - IDLE_THRUST), 0.0, 1.0);
    derive(sim::THROTTLE_POSITION,
           toward(token(sim::THROTTLE_POSITION), lever * FULL_THROTTLE, THROTTLE_PER_SECOND * seconds));
  }
}

// What the radio aids show: the bearing of the field from the nose, how far
// the aircraft is off the selected course through its threshold, and how far
// above or below the glideslope down to it.
void AircraftModel::show_navigation() {
  const double east = east_ - FIELD_EAST_FEET, north = north_ - FIELD_NORTH_FEET;  // from the field
  const double bearing = degrees(std::atan2(-east, -north));
  derive(sim::RELATIVE_BEARING, wrapped_heading(bearing - token(sim::HEADING)));
  const double course = radians(token(sim::SELECTED_COURSE));
  const double right_of_course = east * std::cos(course) - north * std::sin(course);
  const double to_go = -(east * std::sin(course) + north * std::cos(course));
  derive(sim::COURSE_DEVIATION, std::clamp(right_of_course / COURSE_FULL_SCALE_FEET * COURSE_FULL_SCALE,
                                           -COURSE_FULL_SCALE, COURSE_FULL_SCALE));
  glideslope_ahead_ = to_go > 0;
  const double glideslope = std::max(0.0, to_go) * std::tan(radians(GLIDESLOPE_DEGREES));
  derive(sim::GLIDESLOPE_DEVIATION, std::clamp((token(sim::INDICATED_ALTITUDE) - glideslope) / GLIDESLOPE_FEET_PER_UNIT,
                                               -GLIDESLOPE_FULL_SCALE, GLIDESLOPE_FULL_SCALE));
}

}  // namespace model
