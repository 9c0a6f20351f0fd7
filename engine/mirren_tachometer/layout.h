// Where everything of the percent-RPM tachometer stands: read by the gauge's
// records and by its artwork, so the marks and the pointers agree by
// construction.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace mirren_tachometer {

inline constexpr FLOAT64 TOP_OF_SCALE = 100;  // percent
// The sub-dial shows tenths of the percentage.
inline constexpr FLOAT64 SUB_DIAL_DIVISOR = 10;

inline constexpr ID BACKGROUND_BITMAP = 0x100;
inline constexpr ID MAIN_POINTER_BITMAP = 0x1100;
inline constexpr ID SUB_DIAL_POINTER_BITMAP = 0x1200;
inline constexpr PIXPOINT BACKGROUND_SIZE{332, 334};
inline constexpr PIXPOINT MAIN_POINTER_SIZE{125, 40};
inline constexpr PIXPOINT SUB_DIAL_POINTER_SIZE{32, 11};

inline constexpr PIXPOINT MAIN_DIAL_CENTRE{164, 167};
inline constexpr PIXPOINT MAIN_POINTER_PIVOT{30, 21};
inline constexpr PIXPOINT SUB_DIAL_CENTRE{126, 110};
inline constexpr PIXPOINT SUB_DIAL_POINTER_PIVOT{14, 7};

// 0 at twelve o'clock, 100 at nine: three quarters of a turn clockwise.
inline constexpr NONLINEARITY MAIN_SCALE[] = {
    {{164, 74}, 0, 0},
    {{67, 167}, 100, 0},
};

// 0 at the bottom of the sub-dial, 9 about 326 degrees on clockwise.
inline constexpr NONLINEARITY SUB_DIAL_SCALE[] = {
    {{127, 138}, 0, 0},
    {{143, 133}, 9, 0},
};

}  // namespace mirren_tachometer
