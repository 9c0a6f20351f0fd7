// Where everything of the exhaust temperature gauge stands: read by the
// gauge's records and by its artwork, so the dial marks and the pointer
// agree by construction.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace brisa_exhaust_temp {

inline constexpr ID DIAL_BITMAP = 0x1300;
inline constexpr ID POINTER_BITMAP = 0x1100;
inline constexpr PIXPOINT DIAL_SIZE{150, 150};
inline constexpr PIXPOINT POINTER_BITMAP_SIZE{24, 13};

// The pointer turns about (107, 74); its bitmap's pivot pixel lies 32 px to
// the left of the bitmap, on its middle row.
inline constexpr PIXPOINT POINTER_AT{107, 74};
inline constexpr PIXPOINT POINTER_PIVOT{-32, 6};

// Dial marks 0, 4 and 10 (hundreds of degrees Celsius); the pointer turns
// clockwise and the scale is compressed above 400.
inline constexpr NONLINEARITY TEMPERATURE_SCALE[] = {
    {{70, 124}, 0, 0},
    {{49, 68}, 400, 0},
    {{69, 34}, 1000, 0},
};

}  // namespace brisa_exhaust_temp
