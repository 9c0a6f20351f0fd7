// A scripted flight: timed keyframes of tokens, linear between keyframes,
// and key events sent at given moments, as text:
//
//   # seconds  what
//   0          heading=90 airspeed=0      tokens by name or number
//   12.5       airspeed=60
//   3          event 66300 for 4          a key event, held 4 s: repeated as the mouse repeats
//   40         event 66080                once
//   0          set selected_heading=90    once: key events move it on from there
//
// A token follows the script from its first keyframe on and keeps its last
// value after the last one; headings turn the short way round.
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

// Reads the script; throws host::HostError "line N: ..." for a line it cannot use.
FlightScript read_flight_script(const std::string& path);
FlightScript parse_flight_script(const std::string& text);

}  // namespace panel
