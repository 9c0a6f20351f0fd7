// Where everything of the rear-view mirror stands: read by the gauge's
// records and by its artwork.
#pragma once

#include "host_panel.h"
#include "simulator_numbers.h"

namespace rear_mirror {

inline constexpr ID BRACKET_BITMAP = 0x100;
inline constexpr ID LANDSCAPE_BITMAP = 0x1200;  // frame image 0x1201
inline constexpr PIXPOINT GAUGE_SIZE{300, 300};
inline constexpr PIXPOINT LANDSCAPE_SIZE{642, 1024};

// The landscape point that stands at the frame's centre, (150, 150), in
// level flight: the horizon behind the tail. Mend: first (150, 75), which
// showed only sky high above the horizon in level flight, brought the
// horizon in at 74 degrees nose-up and ran out of picture at the top of the
// glass from 5.5 degrees nose-down. Here the glass, within 87 pixels of the
// centre, stays on the picture from 60 degrees nose-down (landscape rows 67
// and on) to 60 degrees nose-up (down to row 913), at any bank.
inline constexpr PIXPOINT LANDSCAPE_CENTRE{150, 490};

// 1009/180 pixels per degree: 90 degrees of pitch move the picture 504.5
// pixels, up for a positive pitch. A positive bank turns it clockwise.
inline constexpr FLOAT64 PITCH_SCALE = -5.60555555555556;
inline constexpr FLOAT64 BANK_SCALE = -1;
inline constexpr FLOAT64 PITCH_LIMIT = 90;

// The oval ring, columns 56 to 243 and rows 101 to 198, round the oval
// window, columns 62 to 235 and rows 106 to 193.
struct Oval {
  int left, top, width, height;
};
inline constexpr Oval RING_OVAL{56, 101, 188, 98};
inline constexpr Oval WINDOW_OVAL{62, 106, 174, 88};

// The mounting bracket's two strips, within these rows and columns.
inline constexpr Oval BRACKET_AREA{59, 131, 183, 23};

}  // namespace rear_mirror
