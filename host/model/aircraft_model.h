// The aircraft behind the panel: the state every gauge reads, what each key
// event the gauges send does to it, and a small flight model with its
// autopilot that moves it on. No drawing and no files: the panel feeds it key
// events and time, and copies its tokens to the gauges.
//
// Its signs are the gauges' own: positive pitch is nose up; positive bank is
// the left wing down, shown to the left by the attitude indicator and the
// turn pointer, and the aircraft then turns left (its heading falls);
// vertical speed is in feet per second, up positive; headings and courses
// run 1 to 360, clockwise from north.
//
// The flight model is explicit equations with named constants, stepped at
// the panel's rate (at most 1/18 s a step), so that the same inputs give the
// same flight to the bit. The pilot commands the attitude (pitch and bank),
// the throttle, flaps, gear, spoilers and brake; the model works out the
// flight path, the airspeed, the turn and what follows from them.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "host_panel.h"

namespace model {

// One simulator variable the gauges read: its number, the name scripts and
// documents use for it, and its value with nothing acting on the aircraft.
struct TokenInfo {
  ID token;
  const char* name;
  double resting;
  bool heading_like = false;  // degrees that wrap: scripts turn it the short way
};

// Who sent a key event: the pilot (a click on a gauge, a script) or a gauge's
// own update pass, as the approach logic sends on every pass while its
// condition holds. A mode button toggles for the pilot; a gauge's update
// pass engages what it names.
enum class Sender { pilot, update_pass };

class AircraftModel;

// What one key event does to the aircraft.
struct EventInfo {
  ID event;
  const char* name;
  void (*apply)(AircraftModel& aircraft, UINT32 value, Sender sender);
};

// Every token the gauges read, in token order.
const std::vector<TokenInfo>& token_table();
// Every key event the gauges send, in event order.
const std::vector<EventInfo>& event_table();

// The token of that name or number, or null.
const TokenInfo* find_token(const std::string& name_or_number);
const TokenInfo* find_token(ID token);
const EventInfo* find_event(ID event);

// A key event the model has no entry for: logged and otherwise ignored.
struct IgnoredEvent {
  double time;
  ID event;
  UINT32 value;
};

class AircraftModel {
 public:
  AircraftModel();

  double token(ID token) const;
  const std::map<ID, double>& tokens() const { return tokens_; }

  // Sets the token and keeps it there against the aircraft's own workings
  // (the flight, the engine, the gear, the clock, the autopilot) until it is
  // released, as a script's keyframes or the live page ask; key events still
  // act on it.
  void hold(ID token, double value);
  void release(ID token);
  bool held(ID token) const { return held_.contains(token); }
  const std::set<ID>& held_tokens() const { return held_; }
  // Sets the token once; the aircraft's workings move it on from there. A
  // control is kept within its travel (a value that is not a number leaves
  // it where it is).
  void set(ID token, double value);

  // Carries out the event, or logs it when no entry has it; false then.
  bool apply_event(ID event, UINT32 value, Sender sender = Sender::pilot);
  const std::vector<IgnoredEvent>& ignored_events() const { return ignored_; }

  // Moves the aircraft on by `seconds` of simulated time.
  void advance(double seconds);
  // The same, to the moment `time`: a panel's cycles keep their exact moments.
  void advance_to(double time);
  double time() const { return time_; }

  // Toggles act once per press: the same toggle arriving again within this
  // long (a held button's repeats) is the same press.
  bool first_of_press(ID toggled_token);

  // The engine's own state, for the events that act on it.
  void engage_starter();
  void set_barometric_hpa(double hpa);
  double barometric_hpa() const { return barometric_hpa_; }

  // Where the aircraft is, in feet east and north of where it started (the
  // threshold of runway 09).
  double east_feet() const { return east_; }
  double north_feet() const { return north_; }

 private:
  void derive(ID token, double value);  // leaves held tokens alone
  void step(double seconds);
  void run_engine(double seconds);
  void fly(double seconds);
  void fly_autopilot(double seconds);
  void show_navigation();

  std::map<ID, double> tokens_;
  std::set<ID> held_;
  std::map<ID, double> last_toggle_;
  std::vector<IgnoredEvent> ignored_;
  double time_ = 0;
  double starter_left_ = 0;  // seconds the starter stays engaged without a new press
  bool engine_running_ = false;
  double barometric_hpa_;
  double east_ = 0, north_ = 0;     // feet from the start
  double flight_path_degrees_ = 0;  // climb angle of the last step, for the g-meter
  bool on_glideslope_ = false;      // the approach mode has captured the glideslope
  bool glideslope_ahead_ = false;   // the field lies ahead along the selected course
};

// Host cycles per simulated second, and the mouse's repeat period in cycles.
inline constexpr int PANEL_RATE = 18;
inline constexpr int REPEAT_CYCLES = 3;

}  // namespace model
