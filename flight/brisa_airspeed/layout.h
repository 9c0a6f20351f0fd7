// Where everything of the airspeed indicator stands: read by the gauge's
// records and by its artwork.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace brisa_airspeed {

inline constexpr FLOAT64 KNOTS_PER_UNIT = 1.0 / 128;
inline constexpr FLOAT64 TOP_SPEED = 650;

inline constexpr ID BACKGROUND_BITMAP = 0x100;
inline constexpr ID RED_POINTER_BITMAP = 0x1100;
inline constexpr ID MAIN_POINTER_BITMAP = 0x1200;
inline constexpr ID SPEED_MARKER_BITMAP = 0x1300;
inline constexpr PIXPOINT BACKGROUND_SIZE{332, 334};
inline constexpr PIXPOINT RED_POINTER_SIZE{153, 27};
inline constexpr PIXPOINT MAIN_POINTER_SIZE{200, 29};
inline constexpr PIXPOINT SPEED_MARKER_SIZE{130, 12};

// The red and the main pointer turn about the dial centre; the marker about
// a point just above and left of it.
inline constexpr PIXPOINT DIAL_CENTRE{173, 173};
inline constexpr PIXPOINT RED_POINTER_PIVOT{41, 16};
inline constexpr PIXPOINT MAIN_POINTER_PIVOT{84, 16};
inline constexpr PIXPOINT SPEED_MARKER_AT{170, 170};
inline constexpr PIXPOINT SPEED_MARKER_PIVOT{2, 5};

// Each pointer has its own reach on the dial, so each has its own table.
inline constexpr NONLINEARITY RED_POINTER_SCALE[] = {
    {{175, 58}, 0, 0},    {{239, 91}, 100, 0},  {{276, 176}, 200, 0}, {{231, 257}, 300, 0},
    {{135, 278}, 400, 0}, {{70, 201}, 500, 0},  {{89, 108}, 600, 0},  {{124, 69}, 650, 0},
};

// The dial is graduated where the main pointer shows each speed.
inline constexpr NONLINEARITY MAIN_POINTER_SCALE[] = {
    {{175, 60}, 0, 0},    {{195, 65}, 50, 0},   {{239, 91}, 100, 0}, {{280, 176}, 200, 0}, {{231, 257}, 300, 0},
    {{134, 281}, 400, 0}, {{73, 200}, 500, 0},  {{92, 110}, 600, 0}, {{126, 73}, 650, 0},
};

// No points at 400 and 500: the marker sweeps straight from 300 to 600.
inline constexpr NONLINEARITY SPEED_MARKER_SCALE[] = {
    {{175, 58}, 0, 0},    {{240, 91}, 100, 0}, {{287, 175}, 200, 0}, {{270, 225}, 250, 0},
    {{232, 259}, 300, 0}, {{93, 111}, 600, 0}, {{126, 73}, 650, 0},
};

// The knob at the lower left: right half steps the marker up, left half down.
inline constexpr PIXBOX MARKER_UP_AREA{30, 264, 35, 65};
inline constexpr PIXBOX MARKER_DOWN_AREA{0, 263, 26, 65};

}  // namespace brisa_airspeed
