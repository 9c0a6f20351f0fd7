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

// Mend: card, course pointer, deviation bar and heading bug all turn about
// one centre, (114.5, 113.5) in pixel edges, the centre of pixel (114, 113).
// The card and the bar turn about the middle of their sprites' frames, which
// are 229 x 227 for this (at 229 x 228 the middle fell between two rows,
// where no needle can turn, since a needle turns about its pivot pixel's
// centre; the bottom row was bare case). The two needles stand on that pixel:
// first laid out to turn about (119, 122) and (118, 120), 10 pixels off the
// card's centre, they showed a dot of deviation at zero and read 5 degrees
// off the card at the sides. Their tables moved with them.
inline constexpr PIXPOINT SPRITE_FRAME_SIZE{229, 227};
inline constexpr PIXPOINT TURN_PIXEL{114, 113};
inline constexpr PIXPOINT COMPASS_CARD_CENTRE{114, 116};  // on its texture, at the turning centre
inline constexpr PIXPOINT DEVIATION_BAR_CENTRE{114, 119};
inline constexpr PIXPOINT COURSE_POINTER_AT = TURN_PIXEL;
inline constexpr PIXPOINT COURSE_POINTER_PIVOT{64, 52};
inline constexpr PIXPOINT LUBBER_LINE_AT{110, 20};
inline constexpr PIXPOINT GLIDESLOPE_POINTER_AT{206, 115};
inline constexpr PIXPOINT HEADING_BUG_AT = TURN_PIXEL;
inline constexpr PIXPOINT HEADING_BUG_PIVOT{1, 7};

// 33.5 pixels for 127 units of deviation; 9 pixels for 28 of glideslope.
inline constexpr FLOAT64 DEVIATION_SCALE = -0.263779527559055;
inline constexpr FLOAT64 GLIDESLOPE_SCALE = 0.321428571428571;

// Both needles point 85 pixels out from the turning pixel straight up, right,
// down and left for relative angles 0, 90, 180 and 270, so that every angle
// points at its own mark on the card, as its heading turns it; the 359 point
// stands one column left of the top, 57 rows up, 1.005 degrees short of the
// top (mend: first (118, 39) ... (117, 38) round (119, 122), and (118, 37)
// ... (117, 38) round (118, 120)).
inline constexpr NONLINEARITY COURSE_SCALE[] = {
    {{114, 28}, 0, 0},     // up
    {{199, 113}, 90, 0},   // right
    {{114, 198}, 180, 0},  // down
    {{29, 113}, 270, 0},   // left
    {{113, 56}, 359, 0},   // a degree short of up
};

inline constexpr NONLINEARITY HEADING_BUG_SCALE[] = {
    {{114, 28}, 0, 0},     // up
    {{199, 113}, 90, 0},   // right
    {{114, 198}, 180, 0},  // down
    {{29, 113}, 270, 0},   // left
    {{113, 56}, 359, 0},   // a degree short of up
};

// The course knob at the lower right and the heading knob at the lower left,
// each an up half and a down half.
inline constexpr PIXBOX COURSE_UP_AREA{204, 178, 25, 50};
inline constexpr PIXBOX COURSE_DOWN_AREA{181, 178, 21, 52};
inline constexpr PIXBOX HEADING_BUG_UP_AREA{28, 185, 24, 42};
inline constexpr PIXBOX HEADING_BUG_DOWN_AREA{0, 185, 24, 42};

}  // namespace corvane_nav_situation
