// Where everything of the outside air thermometer stands: read by its records
// and by its artwork, so that the marks and the needle agree by construction.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace outside_air_temp {

inline constexpr ID DIAL_BITMAP = 0x100;
inline constexpr ID NEEDLE_BITMAP = 0x200;
inline constexpr PIXPOINT DIAL_SIZE{160, 160};
inline constexpr PIXPOINT NEEDLE_SIZE{72, 12};

// The needle turns about the dial's centre; in its own bitmap, which points
// right (three o'clock), its pivot lies near the left end.
inline constexpr PIXPOINT DIAL_CENTRE{80, 80};
inline constexpr PIXPOINT NEEDLE_PIVOT{8, 6};

// Degrees Celsius, read across the top half of the dial.
inline constexpr ID READING = sim::OUTSIDE_TEMPERATURE;
inline constexpr FLOAT64 COLDEST = -50;
inline constexpr FLOAT64 HOTTEST = 50;

// Coldest at nine o'clock, freezing straight up, hottest at three o'clock:
// a quarter turn clockwise from each entry to the next.
inline constexpr NONLINEARITY SCALE[] = {
    {{20, 80}, COLDEST, 0},
    {{80, 20}, 0, 0},
    {{140, 80}, HOTTEST, 0},
};

}  // namespace outside_air_temp
