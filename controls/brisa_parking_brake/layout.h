// Where everything of the parking brake handle stands: read by the gauge's
// records and by its artwork.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace brisa_parking_brake {

inline constexpr ID BACKGROUND_BITMAP = 0x100;
inline constexpr ID HANDLE_BITMAP = 0x1200;  // image 0 level (released), image 1 (0x1201) turned (set)
inline constexpr PIXPOINT GAUGE_SIZE{287, 251};

// The handle turns about this pixel, the middle of its sweep.
inline constexpr PIXPOINT PIVOT{148, 142};
// Clockwise on the screen from level when the brake is set: the grip end
// drops to the lower right.
inline constexpr double SET_TURN_DEGREES = 45;
inline constexpr double HANDLE_HALF_LENGTH = 120;
inline constexpr double HANDLE_HALF_WIDTH = 17;

inline constexpr PIXBOX HANDLE_AREA{13, 49, 271, 186};

}  // namespace brisa_parking_brake
