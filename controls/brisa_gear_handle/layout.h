// Where everything of the landing gear lever stands: read by the gauge's
// records and by its artwork.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace brisa_gear_handle {

inline constexpr ID SLOT_BITMAP = 0x1500;
inline constexpr ID LEVER_BITMAP = 0x1600;  // image 0 knob at the top (up), image 1 (0x1601) at the bottom (down)
inline constexpr PIXPOINT GAUGE_SIZE{46, 151};

// A click on the upper half moves the lever down, on the lower half up; the
// rows between answer nothing.
inline constexpr PIXBOX LEVER_DOWN_AREA{2, 1, 43, 72};
inline constexpr PIXBOX LEVER_UP_AREA{1, 79, 43, 71};

}  // namespace brisa_gear_handle
