// Where everything of the radio compass stands: read by the gauge's records
// and by its artwork.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace velmar_radio_compass {

inline constexpr ID FACE_BITMAP = 0x100;
inline constexpr ID CARD_BITMAP = 0x1200;  // frame image 0x1201
inline constexpr ID POINTER_BITMAP = 0x1100;
inline constexpr PIXPOINT GAUGE_SIZE{256, 256};
inline constexpr PIXPOINT POINTER_SIZE{170, 20};

// The card's centre on its texture; at the frame's centre, (128, 128) in
// pixel edges, at every heading.
inline constexpr PIXPOINT CARD_CENTRE{125, 124};
// Mend: the pointer turns about pixel (127, 127), whose centre lies 0.7
// pixels from the card's, so that head and tail stand within half a degree
// of the card's marks of the bearing and its reciprocal. First laid out to
// turn about (125, 123), 5.8 pixels off, it misread by 3 degrees at 90 and
// 270; its table moved with it.
inline constexpr PIXPOINT POINTER_AT{127, 127};
inline constexpr PIXPOINT POINTER_PIVOT{86, 8};

// The card is seen through a disc in columns 26 to 225, rows 29 to 228.
inline constexpr PIXPOINT WINDOW_TOP_LEFT{26, 29};
inline constexpr int WINDOW_DIAMETER = 200;

// Relative bearing 0 straight up from the pivot, 120 and 240 at 30 degrees
// below the horizontal to the right and left (to within 0.005 degrees), so
// that every bearing, and past 240 at the last step's rate, points its own
// way (mend: first (126, 33), (208, 168), (44, 171) round (125, 123)).
inline constexpr NONLINEARITY BEARING_SCALE[] = {
    {{127, 32}, 0, 0},     // up
    {{198, 168}, 120, 0},  // lower right
    {{56, 168}, 240, 0},   // lower left
};

}  // namespace velmar_radio_compass
