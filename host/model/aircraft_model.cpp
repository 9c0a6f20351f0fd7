#include "aircraft_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "simulator_numbers.h"

namespace model {

namespace {

constexpr double GEAR_DOWN_AND_LOCKED = 16383;  // the green lamps light above 16380
constexpr double GEAR_TRAVEL_SECONDS = 5;
constexpr double FULL_THROTTLE = 16384;
constexpr double FULL_SPOILERS = 16384;
constexpr double FULL_FLAPS = 16384;
constexpr double STARTER_HOLD_SECONDS = 0.4;  // longer than a repeat period: a held button stays in
constexpr double STARTER_SPIN_RPM = 25, LIGHT_OFF_RPM = 20, IDLE_RPM = 58;
constexpr double STARTER_SPIN_UP_PER_SECOND = 6, ENGINE_SPOOL_PER_SECOND = 12;
constexpr double CLOCK_START_SECONDS = 10 * 3600;  // the flight starts at 10:00:00
constexpr double HPA_PER_INHG = 33.8639;
constexpr double STANDARD_HPA = 1013.25;
constexpr double FEET_PER_METRE = 3.2808;
constexpr double KNOTS_PER_METRE_PER_SECOND = 1.94384;
constexpr double RANKINE_PER_KELVIN = 1.8;
constexpr double TOGGLE_PRESS_SECONDS = 0.1;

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

// Headings and courses run 1 to 360, as a compass shows them.
double wrapped_heading(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped <= 0) wrapped += 360;
  return wrapped;
}

void step_heading(AircraftModel& a, ID token, double by) { a.set(token, wrapped_heading(a.token(token) + by)); }
void step_at_least_zero(AircraftModel& a, ID token, double by) { a.set(token, std::max(0.0, a.token(token) + by)); }
void step(AircraftModel& a, ID token, double by) { a.set(token, a.token(token) + by); }
void toggle(AircraftModel& a, ID token) {
  if (a.first_of_press(token)) a.set(token, a.token(token) == 0 ? 1 : 0);
}

// The events' values are 32-bit words; the throttle's is a signed position.
double signed_value(UINT32 value) { return static_cast<double>(static_cast<SINT32>(value)); }

// What each key event a gauge sends does. Steps act on every event, so a
// held knob keeps turning; toggles act once per press.
const std::vector<EventInfo> EVENTS = {
    {sim::KEY_AUTOPILOT, "autopilot", [](AircraftModel& a, UINT32) { toggle(a, sim::AUTOPILOT_ENGAGED); }},
    {sim::KEY_LOW_HEIGHT, "low height: throttle to idle",
     [](AircraftModel& a, UINT32) { a.set(sim::THROTTLE_POSITION, 0); }},
    {sim::KEY_COURSE_DOWN, "selected course -1",
     [](AircraftModel& a, UINT32) { step_heading(a, sim::SELECTED_COURSE, -1); }},
    {sim::KEY_COURSE_UP, "selected course +1",
     [](AircraftModel& a, UINT32) { step_heading(a, sim::SELECTED_COURSE, 1); }},
    {sim::KEY_APPROACH_MODE, "approach mode", [](AircraftModel& a, UINT32) { toggle(a, sim::APPROACH_MODE); }},
    {sim::KEY_HEADING_HOLD, "heading hold", [](AircraftModel& a, UINT32) { toggle(a, sim::HEADING_HOLD); }},
    {sim::KEY_NAV_MODE, "nav mode", [](AircraftModel& a, UINT32) { toggle(a, sim::NAV_MODE); }},
    {sim::KEY_PARKING_BRAKES, "parking brake", [](AircraftModel& a, UINT32) { toggle(a, sim::PARKING_BRAKE); }},
    {sim::KEY_CLOCK_READOUT_UP, "clock readout +0.1",
     [](AircraftModel& a, UINT32) { step(a, sim::CLOCK_READOUT, 0.1); }},
    {sim::KEY_CLOCK_READOUT_DOWN, "clock readout -0.1",
     [](AircraftModel& a, UINT32) { step(a, sim::CLOCK_READOUT, -0.1); }},
    {sim::KEY_APPROACH_FIRST, "approach: landing flaps",
     [](AircraftModel& a, UINT32) { a.set(sim::FLAPS_POSITION, FULL_FLAPS); }},
    {sim::KEY_ALTITUDE_HOLD, "altitude hold", [](AircraftModel& a, UINT32) { toggle(a, sim::ALTITUDE_HOLD); }},
    {sim::KEY_THROTTLE_SET, "throttle set",
     [](AircraftModel& a, UINT32 v) { a.set(sim::THROTTLE_POSITION, signed_value(v)); }},
    {sim::KEY_SELECTED_HEADING_UP, "selected heading +1",
     [](AircraftModel& a, UINT32) { step_heading(a, sim::SELECTED_HEADING, 1); }},
    {sim::KEY_SELECTED_HEADING_DOWN, "selected heading -1",
     [](AircraftModel& a, UINT32) { step_heading(a, sim::SELECTED_HEADING, -1); }},
    {sim::KEY_BAROMETRIC_SETTING_UP, "barometric setting +1 hPa",
     [](AircraftModel& a, UINT32) { a.set_barometric_hpa(a.barometric_hpa() + 1); }},
    {sim::KEY_BAROMETRIC_SETTING_DOWN, "barometric setting -1 hPa",
     [](AircraftModel& a, UINT32) { a.set_barometric_hpa(a.barometric_hpa() - 1); }},
    {sim::KEY_VERTICAL_SPEED_HOLD, "vertical speed hold",
     [](AircraftModel& a, UINT32) { toggle(a, sim::VERTICAL_SPEED_HOLD); }},
    {sim::KEY_SPEED_HOLD, "speed hold", [](AircraftModel& a, UINT32) { toggle(a, sim::SPEED_HOLD); }},
    {sim::KEY_SELECTED_ALTITUDE_UP, "selected altitude +100 ft",
     [](AircraftModel& a, UINT32) { step_at_least_zero(a, sim::SELECTED_ALTITUDE, 100); }},
    {sim::KEY_SELECTED_ALTITUDE_DOWN, "selected altitude -100 ft",
     [](AircraftModel& a, UINT32) { step_at_least_zero(a, sim::SELECTED_ALTITUDE, -100); }},
    {sim::KEY_SELECTED_VERTICAL_SPEED_UP, "selected vertical speed +100 ft/min",
     [](AircraftModel& a, UINT32) { step(a, sim::SELECTED_VERTICAL_SPEED, 100); }},
    {sim::KEY_SELECTED_VERTICAL_SPEED_DOWN, "selected vertical speed -100 ft/min",
     [](AircraftModel& a, UINT32) { step(a, sim::SELECTED_VERTICAL_SPEED, -100); }},
    {sim::KEY_SELECTED_SPEED_UP, "selected speed +1 kt",
     [](AircraftModel& a, UINT32) { step_at_least_zero(a, sim::SELECTED_SPEED, 1); }},
    {sim::KEY_SELECTED_SPEED_DOWN, "selected speed -1 kt",
     [](AircraftModel& a, UINT32) { step_at_least_zero(a, sim::SELECTED_SPEED, -1); }},
    {sim::KEY_APPROACH_SECOND, "approach: gear down", [](AircraftModel& a, UINT32) { a.set(sim::GEAR_LEVER, 1); }},
    {sim::KEY_SPOILERS_OUT, "spoilers out",
     [](AircraftModel& a, UINT32) { a.set(sim::SPOILERS_POSITION, FULL_SPOILERS); }},
    {sim::KEY_GEAR_DOWN, "gear lever down", [](AircraftModel& a, UINT32) { a.set(sim::GEAR_LEVER, 1); }},
    {sim::KEY_GEAR_UP, "gear lever up", [](AircraftModel& a, UINT32) { a.set(sim::GEAR_LEVER, 0); }},
    {sim::KEY_TOGGLE_STARTER, "starter", [](AircraftModel& a, UINT32) { a.engage_starter(); }},
};

// Moves `from` toward `to` by at most `most`.
double toward(double from, double to, double most) {
  return from < to ? std::min(to, from + most) : std::max(to, from - most);
}

}  // namespace

const std::vector<TokenInfo>& token_table() { return TOKENS; }
const std::vector<EventInfo>& event_table() { return EVENTS; }

const TokenInfo* find_token(ID token) {
  for (const TokenInfo& info : TOKENS)
    if (info.token == token) return &info;
  return nullptr;
}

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
}

double AircraftModel::token(ID token) const {
  const auto found = tokens_.find(token);
  return found == tokens_.end() ? 0.0 : found->second;
}

void AircraftModel::hold(ID token, double value) {
  held_.insert(token);
  set(token, value);
}

void AircraftModel::set(ID token, double value) {
  tokens_[token] = value;
  if (token == sim::BAROMETRIC_HECTOPASCALS) barometric_hpa_ = value;
}

void AircraftModel::derive(ID token, double value) {
  if (!held_.contains(token)) tokens_[token] = value;
}

bool AircraftModel::apply_event(ID event, UINT32 value) {
  const EventInfo* info = find_event(event);
  if (!info) {
    ignored_.push_back({time_, event, value});
    return false;
  }
  info->apply(*this, value);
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

  const long clock = std::lround(std::floor(CLOCK_START_SECONDS + time_));
  derive(sim::CLOCK_HOUR, static_cast<double>(clock / 3600 % 24));
  derive(sim::CLOCK_MINUTE, static_cast<double>(clock / 60 % 60));
  derive(sim::CLOCK_SECOND, static_cast<double>(clock % 60));

  // The gear runs through its travel toward where the lever points.
  const double gear_target = token(sim::GEAR_LEVER) >= 0.5 ? GEAR_DOWN_AND_LOCKED : 0;
  derive(sim::GEAR_POSITION,
         toward(token(sim::GEAR_POSITION), gear_target, GEAR_DOWN_AND_LOCKED / GEAR_TRAVEL_SECONDS * seconds));

  // The starter stays in while its button is pressed again within the hold
  // time; it spins the engine up until the engine lights and runs by itself.
  if (starter_left_ > 0) {
    starter_left_ -= seconds;
    if (starter_left_ <= 0) derive(sim::STARTER, 0);
  }
  const double rpm = token(sim::ENGINE_RPM_PERCENT);
  const bool supplied = token(sim::SUPPLY_SWITCH) != 0 && token(sim::FUEL_QUANTITY) > 0;
  if (!supplied) engine_running_ = false;
  if (token(sim::STARTER) != 0 && supplied && rpm >= LIGHT_OFF_RPM) engine_running_ = true;
  const double throttle = std::clamp(token(sim::THROTTLE_POSITION) / FULL_THROTTLE, 0.0, 1.0);
  double rpm_target = 0, spool = ENGINE_SPOOL_PER_SECOND;
  if (engine_running_) {
    rpm_target = IDLE_RPM + (100 - IDLE_RPM) * throttle;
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

  // What follows from the flight: height above the field, true airspeed.
  derive(sim::HEIGHT, token(sim::INDICATED_ALTITUDE) / FEET_PER_METRE);
  const double true_knots = token(sim::INDICATED_AIRSPEED) * (1 + 0.02 * token(sim::INDICATED_ALTITUDE) / 1000);
  derive(sim::TRUE_AIRSPEED, true_knots / KNOTS_PER_METRE_PER_SECOND);
}

}  // namespace model
