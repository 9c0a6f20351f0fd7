// A scripted flight, as a pilot's inputs: tokens set once, tokens steered
// along timed keyframes, linear between them, and key events sent at given
// moments, as text:
//
//   # seconds  what
//   0          set selected_heading=90    once: the aircraft and key events move it on from there
//   30         pitch=0                    keyframes, tokens by name or number
//   34         pitch=9
//   3          event 66300 for 4          a key event, held 4 s: repeated as the mouse repeats
//   40         event 66080                once
//
// A token follows its keyframes from the first to the last, held against the
// aircraft's own workings, and is handed back to the aircraft after the last
// one; headings turn the short way round.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host_panel.h"

namespace panel {

struct Keyframe {
  double time;
  double value;
};

struct ScriptEvent {
  double time;
  ID event;
  UINT32 value = 0;
  double repeat_for = 0;  // seconds of repeats after the first, 0 for one event
};

// A token set once at its moment, left to the aircraft and the key events after.
struct ScriptSetting {
  double time;
  ID token;
  double value;
};

struct FlightScript {
  std::map<ID, std::vector<Keyframe>> tracks;  // each in time order
  std::map<ID, bool> heading_like;
  std::vector<ScriptEvent> events;  // in time order
  std::vector<ScriptSetting> settings;  // in time order
  double end = 0;                   // the last moment the script names

  // The token's scripted value at `time`, or none before its first keyframe.
  std::optional<double> value_at(ID token, double time) const;
};

// The longest a flight may be, and the most key events a script's events
// may send in all, as many as one run's holds may repeat: a script beyond
// them is refused.
inline constexpr double LONGEST_FLIGHT_SECONDS = 3600;
inline constexpr long MOST_SCRIPT_FIRINGS = 1000000;

// How often the event is sent: at its moment, then once a repeat period
// while it is held, the last repeat before its release.
long firings_of(const ScriptEvent& event);

// Reads the script; throws host::HostError "line N: ..." for a line it cannot use.
FlightScript read_flight_script(const std::string& path);
FlightScript parse_flight_script(const std::string& text);

}  // namespace panel
