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

// The card's centre on its texture; at the frame's centre, (128, 128), at
// every heading.
inline constexpr PIXPOINT CARD_CENTRE{125, 124};
inline constexpr PIXPOINT POINTER_AT{125, 123};
inline constexpr PIXPOINT POINTER_PIVOT{86, 8};

// The card is seen through a disc in columns 26 to 225, rows 29 to 228.
inline constexpr PIXPOINT WINDOW_TOP_LEFT{26, 29};
inline constexpr int WINDOW_DIAMETER = 200;

// Relative bearing 0 at the top, 120 at the lower right, 240 at the lower
// left; the panel carries the pointer on past 240 at the last step's rate.
inline constexpr NONLINEARITY BEARING_SCALE[] = {
    {{126, 33}, 0, 0},
    {{208, 168}, 120, 0},
    {{44, 171}, 240, 0},
};

}  // namespace velmar_radio_compass
