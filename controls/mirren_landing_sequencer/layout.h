// The approach logic shows nothing: a transparent background and one string
// whose callback tests the approach conditions on every update pass.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace mirren_landing_sequencer {

inline constexpr ID BACKGROUND_BITMAP = 0x100;
inline constexpr PIXPOINT GAUGE_SIZE{40, 18};
inline constexpr PIXPOINT TEXT_BOX{42, 10};

inline constexpr double FEET_PER_METRE = 3.2808;
inline constexpr double LOW_HEIGHT_FEET = 50;
inline constexpr double APPROACH_SPEED_ABOVE = 80, APPROACH_SPEED_BELOW = 200;  // knots
inline constexpr double VALUE_329_ABOVE = 16000;
inline constexpr double SUPPLY_LEVEL_ABOVE = 95;
inline constexpr double SPOILERS_ABOVE = 16300;

}  // namespace mirren_landing_sequencer
