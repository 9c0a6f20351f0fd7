// Where everything of the fuel quantity gauge stands: read by the gauge's
// records and by its artwork.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace brisa_fuel_quantity {

inline constexpr ID DIAL_BITMAP = 0x100;
inline constexpr ID POINTER_BITMAP = 0x1100;
inline constexpr PIXPOINT DIAL_SIZE{332, 334};
inline constexpr PIXPOINT POINTER_SIZE{130, 15};

// The pointer turns about the dial centre; its bitmap's pivot leaves a short
// tail to its left.
inline constexpr PIXPOINT POINTER_AT{171, 181};
inline constexpr PIXPOINT POINTER_PIVOT{8, 9};

// The 0 mark at the lower left, then clockwise the long way round, 293
// degrees, to the 50 mark at the lower right, where the quantity is 4000.
inline constexpr NONLINEARITY QUANTITY_SCALE[] = {
    {{116, 270}, 0, 0},
    {{228, 263}, 4000, 0},
};
inline constexpr FLOAT64 QUANTITY_PER_MARK = 4000.0 / 50;

}  // namespace brisa_fuel_quantity
