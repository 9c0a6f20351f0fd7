// Where everything of the accelerometer stands: read by the gauge's records
// and by its artwork.
#pragma once

#include <iterator>

#include "host_panel.h"
#include "simulator_numbers.h"

namespace brisa_accelerometer {

inline constexpr FLOAT64 UNITS_PER_G = 624;

inline constexpr ID DIAL_BITMAP = 0x100;
inline constexpr ID POINTER_BITMAP = 0x1100;
inline constexpr PIXPOINT DIAL_SIZE{332, 334};
inline constexpr PIXPOINT POINTER_SIZE{110, 12};

inline constexpr PIXPOINT POINTER_AT{170, 173};  // the dial centre
inline constexpr PIXPOINT POINTER_PIVOT{9, 7};

// The dial's marks 0 to 8, clockwise from the top, one g apart, except that
// the 0 mark stands for 0.1 g: the first step spreads 0.1 g to 1 g over the
// whole of it. The 9 mark has no point.
inline constexpr NONLINEARITY G_SCALE[] = {
    {{171, 84}, 62.4, 0},   {{226, 99}, 624, 0},    {{262, 145}, 1248, 0},
    {{259, 201}, 1872, 0},  {{225, 248}, 2496, 0},  {{169, 262}, 3120, 0},
    {{116, 245}, 3744, 0},  {{85, 199}, 4368, 0},   {{81, 144}, 4992, 0},
};

// The pointer stays between the 0 mark and the 8 mark.
inline constexpr FLOAT64 LOWEST_SHOWN = G_SCALE[0].value;
inline constexpr FLOAT64 HIGHEST_SHOWN = G_SCALE[std::size(G_SCALE) - 1].value;

}  // namespace brisa_accelerometer
