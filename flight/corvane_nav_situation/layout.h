// Where everything of the horizontal situation indicator stands: read by
// the gauge's records and by its artwork.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace corvane_nav_situation {

inline constexpr ID FACE_BITMAP = 0x100;
inline constexpr ID COMPASS_CARD_BITMAP = 0x1200;  // frame image 0x1201
inline constexpr ID LUBBER_LINE_BITMAP = 0x1400;   // both images alike
inline constexpr ID COURSE_POINTER_BITMAP = 0x1500;
inline constexpr ID DEVIATION_BAR_BITMAP = 0x1600;  // frame image 0x1601
inline constexpr ID GLIDESLOPE_POINTER_BITMAP = 0x1800;
inline constexpr ID HEADING_BUG_BITMAP = 0x1900;

inline constexpr PIXPOINT GAUGE_SIZE{229, 228};
inline constexpr PIXPOINT COURSE_POINTER_SIZE{120, 102};
inline constexpr PIXPOINT LUBBER_LINE_SIZE{12, 34};
inline constexpr PIXPOINT GLIDESLOPE_POINTER_SIZE{12, 11};
inline constexpr PIXPOINT HEADING_BUG_SIZE{90, 16};

inline constexpr PIXPOINT COMPASS_CARD_CENTRE{114, 116};  // on its texture
inline constexpr PIXPOINT DEVIATION_BAR_CENTRE{114, 119};
inline constexpr PIXPOINT COURSE_POINTER_AT{119, 122};
inline constexpr PIXPOINT COURSE_POINTER_PIVOT{64, 52};
inline constexpr PIXPOINT LUBBER_LINE_AT{110, 20};
inline constexpr PIXPOINT GLIDESLOPE_POINTER_AT{206, 115};
inline constexpr PIXPOINT HEADING_BUG_AT{118, 120};
inline constexpr PIXPOINT HEADING_BUG_PIVOT{1, 7};

// 33.5 pixels for 127 units of deviation; 9 pixels for 28 of glideslope.
inline constexpr FLOAT64 DEVIATION_SCALE = -0.263779527559055;
inline constexpr FLOAT64 GLIDESLOPE_SCALE = 0.321428571428571;

// Around the course pointer's pivot; the 0 and 359 points sit side by side at the top.
inline constexpr NONLINEARITY COURSE_SCALE[] = {
    {{118, 39}, 0, 0},
    {{202, 122}, 90, 0},
    {{118, 208}, 180, 0},
    {{34, 121}, 270, 0},
    {{117, 38}, 359, 0},
};

// Around the heading bug's pivot.
inline constexpr NONLINEARITY HEADING_BUG_SCALE[] = {
    {{118, 37}, 0, 0},
    {{201, 122}, 90, 0},
    {{118, 208}, 180, 0},
    {{34, 121}, 270, 0},
    {{117, 38}, 359, 0},
};

// The course knob at the lower right and the heading knob at the lower left,
// each an up half and a down half.
inline constexpr PIXBOX COURSE_UP_AREA{204, 178, 25, 50};
inline constexpr PIXBOX COURSE_DOWN_AREA{181, 178, 21, 52};
inline constexpr PIXBOX HEADING_BUG_UP_AREA{28, 185, 24, 42};
inline constexpr PIXBOX HEADING_BUG_DOWN_AREA{0, 185, 24, 42};

}  // namespace corvane_nav_situation
