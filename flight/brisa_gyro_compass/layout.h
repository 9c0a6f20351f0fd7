// Where everything of the gyro compass stands: read by the gauge's records
// and by its artwork.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace brisa_gyro_compass {

inline constexpr ID FACE_BITMAP = 0x100;
inline constexpr ID CARD_BITMAP = 0x1400;  // frame image 0x1401
inline constexpr ID BUG_POINTER_BITMAP = 0x1200;

inline constexpr PIXPOINT GAUGE_SIZE{302, 306};
inline constexpr PIXPOINT BUG_POINTER_SIZE{215, 23};

// The card turns about the middle of its frame; its own centre, on the
// texture, is brought there.
inline constexpr PIXPOINT CARD_CENTRE{150, 150};
inline constexpr PIXPOINT BUG_POINTER_AT{150, 152};
inline constexpr PIXPOINT BUG_POINTER_PIVOT{92, 13};

// Where the card shows through its ring: a disc 248 pixels across, columns
// and rows 27 to 274.
inline constexpr int CARD_WINDOW_FIRST = 27, CARD_WINDOW_LAST = 274;

// The bug's heading relative to the aircraft's, in degrees clockwise from the
// index at the top; 0 and 359 side by side at the top, nothing at 360.
inline constexpr NONLINEARITY BUG_POINTER_SCALE[] = {
    {{149, 36}, 0, 0},
    {{261, 151}, 90, 0},
    {{149, 264}, 180, 0},
    {{36, 151}, 270, 0},
    {{147, 34}, 359, 0},
};

// The knob at the lower right: its + half steps the bug up, its - half down.
inline constexpr PIXBOX BUG_UP_AREA{260, 248, 41, 58};
inline constexpr PIXBOX BUG_DOWN_AREA{216, 246, 39, 60};

}  // namespace brisa_gyro_compass
