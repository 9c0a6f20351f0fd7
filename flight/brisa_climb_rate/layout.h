// Where everything of the vertical speed indicator stands: read by the
// gauge's records and by its artwork.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace brisa_climb_rate {

inline constexpr ID DIAL_BITMAP = 0x1300;
inline constexpr ID POINTER_BITMAP = 0x1400;
inline constexpr ID OFF_FLAG_BITMAP = 0x1200;  // image 0; the module holds no image 1
inline constexpr PIXPOINT DIAL_SIZE{332, 334};
inline constexpr PIXPOINT POINTER_SIZE{147, 23};
inline constexpr PIXPOINT OFF_FLAG_SIZE{68, 30};

inline constexpr PIXPOINT POINTER_AT{174, 174};
inline constexpr PIXPOINT POINTER_PIVOT{44, 14};
inline constexpr PIXPOINT OFF_FLAG_AT{75, 58};

// Feet per minute. Climb from zero upward, then descent from -500 downward;
// 15000 and -15000 lie either side of the bracket at three o'clock.
inline constexpr NONLINEARITY CLIMB_SCALE[] = {
    {{61, 174}, 0, 0},        {{69, 134}, 500, 0},      {{90, 99}, 1000, 0},      {{150, 66}, 2000, 0},
    {{201, 69}, 3000, 0},     {{244, 91}, 4000, 0},     {{270, 120}, 5000, 0},    {{282, 157}, 15000, 0},
    {{70, 214}, -500, 0},     {{88, 251}, -1000, 0},    {{114, 276}, -1500, 0},   {{151, 281}, -2000, 0},
    {{201, 281}, -3000, 0},   {{244, 257}, -4000, 0},   {{268, 228}, -5000, 0},   {{283, 192}, -15000, 0},
};

}  // namespace brisa_climb_rate
