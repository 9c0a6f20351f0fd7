// The aircraft behind the panel: the state every gauge reads, at rest until
// something moves it, and what each key event the gauges send does to it.
// No drawing and no files: the panel feeds it key events and time, and
// copies its tokens to the gauges.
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

class AircraftModel;

// What one key event does to the aircraft.
struct EventInfo {
  ID event;
  const char* name;
  void (*apply)(AircraftModel& aircraft, UINT32 value);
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
  // (the engine, the gear, the clock), as a script or a test asks; key
  // events still act on it.
  void hold(ID token, double value);
  // Sets the token; the aircraft's workings may move it on.
  void set(ID token, double value);

  // Carries out the event, or logs it when no entry has it; false then.
  bool apply_event(ID event, UINT32 value);
  const std::vector<IgnoredEvent>& ignored_events() const { return ignored_; }

  // Moves the aircraft's own workings on by `seconds` of simulated time.
  void advance(double seconds);
  // The same, to the moment `time`: a panel's cycles keep their exact moments.
  void advance_to(double time);
  double time() const { return time_; }

  // Toggles act once per press: the same toggle arriving again within this
  // long (a held button's repeats, a logic gauge sending it every pass) is
  // the same press.
  bool first_of_press(ID toggled_token);

  // The engine's own state, for the events that act on it.
  void engage_starter();
  void set_barometric_hpa(double hpa);
  double barometric_hpa() const { return barometric_hpa_; }

 private:
  void derive(ID token, double value);  // leaves held tokens alone

  std::map<ID, double> tokens_;
  std::set<ID> held_;
  std::map<ID, double> last_toggle_;
  std::vector<IgnoredEvent> ignored_;
  double time_ = 0;
  double starter_left_ = 0;  // seconds the starter stays engaged without a new press
  bool engine_running_ = false;
  double barometric_hpa_;
};

// Host cycles per simulated second, and the mouse's repeat period in cycles.
inline constexpr int PANEL_RATE = 18;
inline constexpr int REPEAT_CYCLES = 3;

}  // namespace model
