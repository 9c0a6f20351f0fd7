// Where everything of the turn and bank indicator stands: read by the
// gauge's records and by its artwork.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace brisa_turn_slip {

inline constexpr ID FACE_BITMAP = 0x100;
inline constexpr ID TURN_POINTER_BITMAP = 0x1100;
inline constexpr ID BALL_BITMAP = 0x1300;
inline constexpr ID OFF_FLAG_BITMAP = 0x1400;  // image 1, 0x1401, is the same flag

inline constexpr PIXPOINT GAUGE_SIZE{332, 334};
inline constexpr PIXPOINT TURN_POINTER_SIZE{115, 28};
inline constexpr PIXPOINT BALL_SIZE{28, 36};
inline constexpr PIXPOINT OFF_FLAG_SIZE{68, 30};

inline constexpr PIXPOINT TURN_POINTER_AT{170, 170};
inline constexpr PIXPOINT TURN_POINTER_PIVOT{14, 16};
inline constexpr PIXPOINT BALL_AT{160, 223};  // at rest, in the middle of the tube
inline constexpr PIXPOINT OFF_FLAG_AT{80, 65};

// The pointer swings no further than 20 degrees of bank either side.
inline constexpr FLOAT64 TURN_LIMIT = 20;

// 127 units of ball position move the ball 47.5 pixels.
inline constexpr FLOAT64 BALL_SCALE = 0.374015748031496;

// The instrument works from this supply level up.
inline constexpr FLOAT64 WORKING_SUPPLY_LEVEL = 5;

// Degrees of bank, the positive end first: from it to the negative end the
// pointer turns clockwise, so bank to the positive side swings it left.
inline constexpr NONLINEARITY TURN_SCALE[] = {
    {{117, 87}, TURN_LIMIT, 0},
    {{220, 87}, -TURN_LIMIT, 0},
};

}  // namespace brisa_turn_slip
