// The simulator's numbered variables (tokens) the gauges read and the key
// events they send, each named once with its unit. They are how the gauges
// meet: a control sends the key event, the simulator changes the token, the
// instruments show it. The host's aircraft model uses the same names.
#pragma once

#include "host_panel.h"

namespace sim {

// ---------------------------------------------------------------- tokens

// ---- Attitude and heading (positive pitch is nose up, positive bank is the
// left wing down: the attitude indicator and turn pointer show it to the left)
inline constexpr ID PITCH = 78;    // degrees
inline constexpr ID BANK = 80;     // degrees
inline constexpr ID HEADING = 81;  // degrees, 1 to 360
inline constexpr ID INCLINOMETER_BALL = 69;     // -127 .. 127, right positive
inline constexpr ID NORMAL_ACCELERATION = 351;  // 624 units to 1 g

// ---- Height and speed
inline constexpr ID INDICATED_ALTITUDE = 74;    // feet
inline constexpr ID HEIGHT = 614;               // metres above the ground
inline constexpr ID VERTICAL_SPEED = 556;       // feet per second, up positive
inline constexpr ID INDICATED_AIRSPEED = 61;    // knots
inline constexpr ID TRUE_AIRSPEED = 832;        // metres per second
inline constexpr ID SPEED_LIMIT = 63;           // 1/128 knot: the airspeed indicator's red pointer
inline constexpr ID OUTSIDE_TEMPERATURE = 341;  // degrees Celsius

// ---- The altimeter's barometric setting, stepped one hectopascal at a time
inline constexpr ID BAROMETRIC_HECTOPASCALS = 75;
inline constexpr ID BAROMETRIC_INCHES_OF_MERCURY = 76;

// ---- Navigation: the HSI and the radio compass
inline constexpr ID SELECTED_COURSE = 854;      // degrees, 1 to 360
inline constexpr ID COURSE_DEVIATION = 40;      // 127 units move the HSI's bar 33.5 pixels; positive moves it left
inline constexpr ID GLIDESLOPE_DEVIATION = 41;  // 28 units move the glideslope pointer 9 pixels; positive moves it down
inline constexpr ID RELATIVE_BEARING = 39;      // degrees clockwise from the nose to the tuned station

// ---- Autopilot: modes (0 off, 1 engaged) and selections; the selected heading
// is the heading bug of the autopilot, the HSI and the gyro compass, the
// selected speed the airspeed indicator's marker
inline constexpr ID AUTOPILOT_ENGAGED = 103;
inline constexpr ID NAV_MODE = 105;
inline constexpr ID HEADING_HOLD = 106;
inline constexpr ID ALTITUDE_HOLD = 108;
inline constexpr ID APPROACH_MODE = 112;
inline constexpr ID SPEED_HOLD = 115;
inline constexpr ID VERTICAL_SPEED_HOLD = 119;
inline constexpr ID SELECTED_HEADING = 107;         // degrees, 1 to 360
inline constexpr ID SELECTED_ALTITUDE = 109;        // feet
inline constexpr ID SELECTED_SPEED = 116;           // knots
inline constexpr ID SELECTED_VERTICAL_SPEED = 120;  // feet per minute, up positive

// ---- Controls
inline constexpr ID THROTTLE_POSITION = 128;  // -4096 full reverse, 0 idle, 16384 full power
inline constexpr ID FLAPS_POSITION = 328;     // 0 up, 16384 fully down (40 degrees)
inline constexpr ID SPOILERS_POSITION = 326;  // 0 retracted, 16384 fully out
inline constexpr ID GEAR_LEVER = 331;         // 0 up, 1 down
inline constexpr ID GEAR_POSITION = 333;      // 0 retracted, 16383 down and locked (green above 16380)
inline constexpr ID PARKING_BRAKE = 323;      // 0 released, 1 set
inline constexpr ID STARTER = 563;            // 0 released, 1 engaged

// ---- Engine
inline constexpr ID ENGINE_RPM_PERCENT = 627;       // percent
inline constexpr ID EXHAUST_GAS_TEMPERATURE = 567;  // degrees Rankine
inline constexpr ID FUEL_FLOW = 638;                // pounds per hour; the dial reads hundreds
inline constexpr ID FUEL_QUANTITY = 791;            // pounds, all tanks
// The pressures in the simulator's raw units, which each dial's table
// turns into its own marks (16384 is the oil gauge's 40 psi).
inline constexpr ID OIL_PRESSURE = 562;
inline constexpr ID FUEL_PRESSURE = 899;
inline constexpr ID HYDRAULIC_PRESSURE = 732;
// Kept beside the throttle by fuel flow gauges of this kind; no gauge here reads it.
inline constexpr ID VALUE_390 = 390;

// ---- Electrical supply: OFF flags and the master caution
inline constexpr ID SUPPLY_LEVEL = 626;   // each instrument sets its own working threshold
inline constexpr ID SUPPLY_SWITCH = 364;  // working when not 0

// ---- The clock: the hands and the readout below the hub
inline constexpr ID CLOCK_HOUR = 3;       // 0 to 23
inline constexpr ID CLOCK_MINUTE = 4;     // 0 to 59
inline constexpr ID CLOCK_SECOND = 5;     // 0 to 59
inline constexpr ID CLOCK_READOUT = 336;  // stepped by tenths

// ---- Tested by the approach logic and the master caution; their meaning is
// not named by the panel, only the values the gauges compare them with.
inline constexpr ID TWO_STATE_60 = 60;  // 0 or 1
inline constexpr ID VALUE_329 = 329;    // compared with thresholds in the thousands

// ---------------------------------------------------------------- key events
// Sent with the value 0 unless said otherwise.

// ---- Autopilot panel, and the knobs of the HSI, gyro compass and airspeed
// indicator that step the same selections
inline constexpr ID KEY_AUTOPILOT = 65580;  // A/P on or off
inline constexpr ID KEY_HEADING_HOLD = 65725;
inline constexpr ID KEY_ALTITUDE_HOLD = 65799;
inline constexpr ID KEY_NAV_MODE = 65729;
inline constexpr ID KEY_APPROACH_MODE = 65724;
inline constexpr ID KEY_VERTICAL_SPEED_HOLD = 65890;
inline constexpr ID KEY_SPEED_HOLD = 65891;           // also sent by the approach logic
inline constexpr ID KEY_SELECTED_HEADING_UP = 65879;  // one degree
inline constexpr ID KEY_SELECTED_HEADING_DOWN = 65880;
inline constexpr ID KEY_SELECTED_ALTITUDE_UP = 65892;  // 100 feet
inline constexpr ID KEY_SELECTED_ALTITUDE_DOWN = 65893;
inline constexpr ID KEY_SELECTED_VERTICAL_SPEED_UP = 65894;  // 100 feet per minute
inline constexpr ID KEY_SELECTED_VERTICAL_SPEED_DOWN = 65895;
inline constexpr ID KEY_SELECTED_SPEED_UP = 65896;  // one knot
inline constexpr ID KEY_SELECTED_SPEED_DOWN = 65897;
inline constexpr ID KEY_COURSE_UP = 65663;  // one degree
inline constexpr ID KEY_COURSE_DOWN = 65662;

// ---- Approach logic
inline constexpr ID KEY_LOW_HEIGHT = 65604;       // low over the runway: throttle to idle
inline constexpr ID KEY_APPROACH_FIRST = 65791;   // on the approach: landing flaps
inline constexpr ID KEY_APPROACH_SECOND = 66064;  // on the approach: gear down
inline constexpr ID KEY_SPOILERS_OUT = 66065;

// ---- Controls
inline constexpr ID KEY_THROTTLE_SET = 65820;  // the value is the throttle position, a signed word
inline constexpr ID KEY_GEAR_DOWN = 66079;
inline constexpr ID KEY_GEAR_UP = 66080;
inline constexpr ID KEY_PARKING_BRAKES = 65752;  // set or released
inline constexpr ID KEY_TOGGLE_STARTER = 66300;

// ---- Instruments' own knobs
inline constexpr ID KEY_BAROMETRIC_SETTING_UP = 65883;  // one hectopascal
inline constexpr ID KEY_BAROMETRIC_SETTING_DOWN = 65884;
inline constexpr ID KEY_CLOCK_READOUT_UP = 65789;  // a tenth
inline constexpr ID KEY_CLOCK_READOUT_DOWN = 65790;

}  // namespace sim
