// Where everything of the fuel flow gauge stands: read by the gauge's
// records and by its artwork, so the marks and the pointer agree by
// construction.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace brisa_fuel_flow {

inline constexpr FLOAT64 TOP_OF_SCALE = 1000;  // pounds, the 10 mark

inline constexpr ID BACKGROUND_BITMAP = 0x1700;
inline constexpr ID POINTER_BITMAP = 0x1200;
inline constexpr PIXPOINT BACKGROUND_SIZE{332, 334};
inline constexpr PIXPOINT POINTER_SIZE{135, 20};

inline constexpr PIXPOINT DIAL_CENTRE{172, 177};
inline constexpr PIXPOINT POINTER_PIVOT{13, 10};

// The marks 0 to 10, clockwise through almost a full turn from about four
// o'clock round to three.
inline constexpr NONLINEARITY FUEL_FLOW_SCALE[] = {
    {{267, 225}, 0, 0},   {{226, 263}, 100, 0}, {{170, 274}, 200, 0}, {{117, 265}, 300, 0},
    {{74, 205}, 400, 0},  {{83, 131}, 500, 0},  {{125, 83}, 600, 0},  {{176, 72}, 700, 0},
    {{237, 86}, 800, 0},  {{271, 132}, 900, 0}, {{280, 184}, 1000, 0},
};

}  // namespace brisa_fuel_flow
