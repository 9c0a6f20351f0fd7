// Where everything of the throttle and flaps quadrant stands: read by the
// gauge's records and by its artwork.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace brisa_power_lever {

inline constexpr ID QUADRANT_BITMAP = 0x100;
inline constexpr ID GRIP_BITMAP = 0x1100;
inline constexpr ID FLAPS_POINTER_BITMAP = 0x1200;
inline constexpr PIXPOINT QUADRANT_SIZE{205, 336};
inline constexpr PIXPOINT GRIP_SIZE{73, 129};
inline constexpr PIXPOINT FLAPS_POINTER_SIZE{42, 30};

// Rows above this are left free for the grip when the throttle is advanced.
inline constexpr int QUADRANT_TOP = 100;

// Throttle closed the grip's top edge is at row 170; full throttle (16384)
// lifts it 155 rows, to row 15.
inline constexpr PIXPOINT GRIP_AT{41, 170};
inline constexpr FLOAT64 GRIP_SCALE = -155.0 / 16384;
inline constexpr FLOAT64 FULL_THROTTLE = 16384;

// Flaps up the pointer covers rows 164 to 193, level with the 0 mark; fully
// down (16384) it has moved 75 rows, to the 40 mark.
inline constexpr PIXPOINT FLAPS_POINTER_AT{124, 164};
inline constexpr FLOAT64 FLAPS_SCALE = 75.0 / 16384;
inline constexpr FLOAT64 FLAPS_FULL = 16384;
inline constexpr int FLAPS_FULL_DEGREES = 40;

// The drag area over the throttle slot. The value sent is 10000 with the
// pointer on the area's top row and falls by 100 a row.
inline constexpr PIXBOX THROTTLE_AREA{44, 66, 74, 253};
inline constexpr SINT32 THROTTLE_ROW_AT_ZERO = 100;  // rows below the area's top edge
inline constexpr SINT32 THROTTLE_PER_ROW = 100;

}  // namespace brisa_power_lever
