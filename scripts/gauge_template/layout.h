// Where everything of the gauge stands: read by the gauge's records and by
// its artwork, so that the marks and the needle agree by construction.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace new_gauge {

inline constexpr ID BACKGROUND_BITMAP = 0x100;
inline constexpr ID NEEDLE_BITMAP = 0x200;
inline constexpr PIXPOINT BACKGROUND_SIZE{200, 200};
inline constexpr PIXPOINT NEEDLE_SIZE{90, 14};

// The needle's pivot stands at the dial's centre; in its own bitmap, which
// points right (three o'clock), it lies near the left end.
inline constexpr PIXPOINT DIAL_CENTRE{100, 100};
inline constexpr PIXPOINT NEEDLE_PIVOT{9, 7};

// What the needle reads, and the ends of its dial.
inline constexpr ID READING = sim::SUPPLY_LEVEL;
inline constexpr FLOAT64 LOWEST = 0;
inline constexpr FLOAT64 HIGHEST = 100;

// The lowest value at the lower left, the highest at the lower right: from
// the first entry to the second the needle turns clockwise, over the top,
// through three quarters of a turn.
inline constexpr NONLINEARITY SCALE[] = {
    {{30, 170}, LOWEST, 0},
    {{170, 170}, HIGHEST, 0},
};

}  // namespace new_gauge
