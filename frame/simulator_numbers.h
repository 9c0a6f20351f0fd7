// The simulator's numbered variables (tokens) and key events that more than
// one gauge reads or sends. They are how the gauges meet: a control sends the
// key event, the simulator changes the token, the instruments show it. A
// number used by one gauge alone is named in that gauge's layout.
#pragma once

#include "host_panel.h"

namespace sim {

// ---- Attitude and heading
inline constexpr ID PITCH = 78;    // degrees
inline constexpr ID BANK = 80;     // degrees
inline constexpr ID HEADING = 81;  // degrees

// ---- Selected heading: the heading bug of the autopilot, the HSI and the gyro compass
inline constexpr ID SELECTED_HEADING = 107;  // degrees
inline constexpr ID KEY_SELECTED_HEADING_UP = 65879;
inline constexpr ID KEY_SELECTED_HEADING_DOWN = 65880;

// ---- Selected speed: the autopilot's speed and the airspeed indicator's marker
inline constexpr ID SELECTED_SPEED = 116;  // knots
inline constexpr ID KEY_SELECTED_SPEED_UP = 65896;
inline constexpr ID KEY_SELECTED_SPEED_DOWN = 65897;

// ---- Autopilot modes
inline constexpr ID AUTOPILOT_ENGAGED = 103;
inline constexpr ID APPROACH_MODE = 112;
inline constexpr ID KEY_SPEED_HOLD = 65891;

// ---- Electrical supply: OFF flags and the master caution
inline constexpr ID SUPPLY_LEVEL = 626;   // each instrument sets its own working threshold
inline constexpr ID SUPPLY_SWITCH = 364;  // working when not 0

// ---- Engine
inline constexpr ID ENGINE_RPM_PERCENT = 627;
inline constexpr ID THROTTLE_POSITION = 128;  // 16384 is full throttle

// ---- Spoilers: the spoilers indicator and the approach logic
inline constexpr ID SPOILERS_POSITION = 326;  // 0 retracted, larger as the spoilers extend

// ---- Tested by the approach logic and the master caution; their meaning is
// not named by the panel, only the values the gauges compare them with.
inline constexpr ID INDICATED_AIRSPEED = 61;  // knots
inline constexpr ID TWO_STATE_60 = 60;        // 0 or 1
inline constexpr ID VALUE_329 = 329;          // compared with thresholds in the thousands

}  // namespace sim

